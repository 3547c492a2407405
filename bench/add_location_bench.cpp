// AddLocation of many distinct locations into one category, against inserting the same
// texts into a std::unordered_set<std::string>: within a small factor of it, and growing
// as it does (each call's cost must not depend on how many locations the list holds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "bench/support/target_report.h"

namespace {

// Both benchmarks take their texts from the same generator, so at a given size they insert the
// same strings, wide on one side and narrow on the other. Each prepares its input before the loop
// and empties its container with the clock paused, which leaves mainly the insertions in the
// measured time. The judgments in main then look the times up by benchmark name and size, so
// renaming a benchmark or changing its sizes means changing those strings too.
constexpr char kCategory[] = "Video";

// `count` distinct directories of 40 characters each.
std::vector<std::string> DistinctLocations(size_t count)
{
    std::vector<std::string> locations;
    locations.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char text[64];
        // The zero padding keeps the length at 19 + 7 + 14 = 40 characters for any index below
        // 10,000,000: 42 gives /srv/media/archive/0000042/clip/footage/.
        std::snprintf(text, sizeof text, "/srv/media/archive/%07zu/clip/footage/", i);
        locations.emplace_back(text);
    }
    return locations;
}

void DistinctAddLocationCalls(benchmark::State &state)
{
    // Declared before the locator and so destroyed after it: the locator's release still runs
    // within the sandbox.
    RegistrySandbox sandbox;
    if (!sandbox.Problem().empty()) {
        state.SkipWithError(sandbox.Problem().c_str());
        return;
    }
    std::vector<WideString> locations;
    // Converted here so that the loop does not time the conversion.
    for (const std::string &location : DistinctLocations(static_cast<size_t>(state.range(0))))
        locations.push_back(Wide(location));
    const WideString category = Wide(kCategory);
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    for (auto _ : state) {
        for (const WideString &location : locations)
            locator->AddLocation(location.c_str(), category.c_str());
        state.PauseTiming();
        // Without this check, calls that failed or dropped a location would pass for fast ones.
        if (StoredLocations(kCategory).size() != locations.size()) {
            state.SkipWithError("the store does not hold every location added");
            break;
        }
        // Each round starts from an empty store, as the first does.
        {
            // The inner scope gives the lock up before the clock resumes.
            SharedStateLock shared;
            g_locationStore.ReleaseLocations();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(DistinctAddLocationCalls)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

void UnorderedSetInsertsOfTheSameTexts(benchmark::State &state)
{
    const std::vector<std::string> locations = DistinctLocations(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_set<std::string> set;
        for (const std::string &location : locations)
            set.insert(location);
        benchmark::DoNotOptimize(set);
        state.PauseTiming();
        // The elements are destroyed here, untimed; left to the end of the round, their
        // destruction would count as insertion time.
        set = {};
        state.ResumeTiming();
    }
}
BENCHMARK(UnorderedSetInsertsOfTheSameTexts)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(ReportLeastTime);

// How much more 100,000 cost than 10,000, for `name`.
double Growth(const BenchTimes &times, const std::string &name)
{
    // Ten times the locations, so a cost that is exactly linear gives 10.
    return TimeRatio(times, name + "/100000", name + "/10000");
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksAndJudge(argc, argv,
                                 {{"add-100000-distinct", "x the unordered-set inserts", 3.0,
                                   [](const BenchTimes &times) {
                                       return TimeRatio(times, "DistinctAddLocationCalls/100000",
                                                        "UnorderedSetInsertsOfTheSameTexts/100000");
                                   }},
                                  {"add-grows-linearly", "x the unordered set's growth from 10,000 to 100,000", 1.3,
                                   [](const BenchTimes &times) {
                                       const double calls = Growth(times, "DistinctAddLocationCalls"),
                                                    set = Growth(times, "UnorderedSetInsertsOfTheSameTexts");
                                       // Growths of 12 and 10 give 1.2, within the 1.3. The test
                                       // of the set's growth also rules out a division by zero.
                                       return calls < 0 || set <= 0 ? -1 : calls / set;
                                   }}});
}

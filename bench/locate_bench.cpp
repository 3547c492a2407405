// Locate answering from a remembered location, against the existence tests it cannot avoid.
//
// The category holds 100 locations and the file is under the oldest, so Locate tests every
// candidate, newest first, before it finds it. The baseline is those 100 tests alone:
// _access on the same candidate paths, called directly. What Locate adds to them (text
// conversion, locks, building the candidates) must stay a small share of the whole.
//
// On a share each test is a round trip: there, with every test made to take a millisecond
// more, a miss among the 100 locations is timed against the 101 tests (the path's and the
// locations') made one after another.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_dialog_test_hook.h"
#include "tests/support/file_existence_test_hook.h"
#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "bench/support/target_report.h"
#include "tests/support/temp_tree.h"

namespace {

constexpr int kLocations = 100;
constexpr char kCategory[] = "Video";
constexpr char kFileName[] = "clip.avi";

// 100 real directories, the file under the first (the oldest location once added).
struct HundredLocations {
    TempTree tree;
    std::vector<std::string> directories;
    HundredLocations()
    {
        for (int i = 0; i < kLocations; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "d%03d", i);
            directories.push_back(tree.Directory(name));
        }
        tree.File(std::string("d000/") + kFileName);
    }
    // The paths Locate tests under the locations, in its order: newest first.
    std::vector<std::string> Candidates() const
    {
        std::vector<std::string> candidates;
        for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory)
            candidates.push_back(*directory + kFileName);
        return candidates;
    }
};

void LocateUnderTheOldestOfHundredLocations(benchmark::State &state)
{
    // Were the setup wrong, Locate would fall through to its dialog: it is cancelled instead.
    FileDialogTestHook noDialog([](const FileDialogRequest &, std::string &) { return FileDialogOutcome::Cancelled; });
    RegistrySandbox sandbox;
    if (!sandbox.Problem().empty()) {
        state.SkipWithError(sandbox.Problem().c_str());
        return;
    }
    HundredLocations locations;
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    const WideString category = Wide(kCategory);
    for (const std::string &directory : locations.directories)
        locator->AddLocation(Wide(directory).c_str(), category.c_str());

    const WideString stalePath = Wide(locations.tree.Path(std::string("gone/") + kFileName));
    WCHAR result[KORVANE_RESULT_CAPACITY];
    if (locator->Locate(stalePath.c_str(), 0, category.c_str(), nullptr, nullptr, result) != LOCATE_S_FOUND ||
        WideString(result) != Wide(locations.directories.front() + kFileName)) {
        state.SkipWithError("Locate did not answer with the oldest location");
        return;
    }
    for (auto _ : state) {
        HRESULT answer = locator->Locate(stalePath.c_str(), 0, category.c_str(), nullptr, nullptr, result);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(LocateUnderTheOldestOfHundredLocations)->Apply(ReportLeastTime);

void ExistenceTestsOfTheSameCandidates(benchmark::State &state)
{
    HundredLocations locations;
    const std::vector<std::string> candidates = locations.Candidates();
    for (auto _ : state) {
        for (const std::string &candidate : candidates) {
            int exists = _access(candidate.c_str(), 0);
            benchmark::DoNotOptimize(exists);
        }
    }
}
BENCHMARK(ExistenceTestsOfTheSameCandidates)->Apply(ReportLeastTime);

// A test as a share without a cache answers it: after a round trip.
bool ExistsOnAShare(const char *path)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return _access(path, 0) == 0;
}

void LocateMissAmongHundredLocationsOnAShare(benchmark::State &state)
{
    const FileDialogTestHook noDialog(FileDialogTestHook::NoDialog{});
    RegistrySandbox sandbox;
    if (!sandbox.Problem().empty()) {
        state.SkipWithError(sandbox.Problem().c_str());
        return;
    }
    HundredLocations locations;
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    const WideString category = Wide(kCategory);
    for (const std::string &directory : locations.directories)
        locator->AddLocation(Wide(directory).c_str(), category.c_str());
    const WideString stalePath = Wide(locations.tree.Path("gone/missing.avi"));
    const FileExistenceTestHook share(&ExistsOnAShare);
    WCHAR result[KORVANE_RESULT_CAPACITY];
    for (auto _ : state) {
        HRESULT answer = locator->Locate(stalePath.c_str(), 0, category.c_str(), nullptr, nullptr, result);
        if (answer != LOCATE_E_NOT_FOUND) {
            state.SkipWithError("Locate found what is nowhere");
            return;
        }
    }
}
BENCHMARK(LocateMissAmongHundredLocationsOnAShare)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

void HundredAndOneTestsInTurnOnAShare(benchmark::State &state)
{
    HundredLocations locations;
    std::vector<std::string> candidates = {locations.tree.Path("gone/missing.avi")};
    for (auto directory = locations.directories.rbegin(); directory != locations.directories.rend(); ++directory)
        candidates.push_back(*directory + "missing.avi");
    for (auto _ : state) {
        for (const std::string &candidate : candidates) {
            bool exists = ExistsOnAShare(candidate.c_str());
            benchmark::DoNotOptimize(exists);
        }
    }
}
BENCHMARK(HundredAndOneTestsInTurnOnAShare)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksAndJudge(
        argc, argv,
        {{"locate-under-oldest-of-100", "x its 100 existence tests", 1.2,
          [](const BenchTimes &times) {
              return TimeRatio(times, "LocateUnderTheOldestOfHundredLocations", "ExistenceTestsOfTheSameCandidates");
          }},
         {"locate-miss-among-100-on-a-1ms-share", "x its 101 tests in turn", 0.15,
          [](const BenchTimes &times) {
              return TimeRatio(times, "LocateMissAmongHundredLocationsOnAShare", "HundredAndOneTestsInTurnOnAShare");
          }},
         {"locate-miss-among-100-on-a-1ms-share-time", "ms", std::nullopt, [](const BenchTimes &times) {
              const double seconds = times.Seconds("LocateMissAmongHundredLocationsOnAShare");
              return seconds < 0 ? seconds : seconds * 1000;
          }}});
}

// What a process pays in memory for each location it holds, beyond the location's text:
// the resident size after adding 100,000 distinct locations of 40 characters, against the
// same process just before it adds them, the list's index included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/locator_objects.h"
#include "tests/support/registry_sandbox.h"
#include "bench/support/resident_size.h"
#include "bench/support/target_report.h"

namespace {

constexpr size_t kLocations = 100000;
constexpr size_t kTextBytes = 40;

void ResidentBytesPerLocation(benchmark::State &state)
{
    RegistrySandbox sandbox;
    if (!sandbox.Problem().empty()) {
        state.SkipWithError(sandbox.Problem().c_str());
        return;
    }
    const InterfacePtr<ILocateMedia> locator{CreateLocator()};
    const WideString category = Wide("Video");
    // The callers' texts exist before the measurement starts: only what the store keeps counts.
    std::vector<WideString> locations;
    locations.reserve(kLocations);
    for (size_t i = 0; i < kLocations; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "/srv/media/archive/%07zu/clip/footage/", i);
        locations.push_back(Wide(text));
    }
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        for (const WideString &location : locations)
            locator->AddLocation(location.c_str(), category.c_str());
        const size_t after = ResidentBytes();
        if (before == 0 || StoredLocations("Video").size() != kLocations) {
            state.SkipWithError("the resident size or the stored locations cannot be read");
            break;
        }
        const double perLocation = static_cast<double>(after - before) / kLocations;
        state.counters["bytes_per_location"] = perLocation;
        state.counters["beyond_text"] = perLocation - kTextBytes;
        // Emptied before the object goes, so that its release has nothing to save.
        SharedStateLock shared;
        g_locationStore.ReleaseLocations();
    }
}
// Once only: a second round would reuse the memory the first one freed.
BENCHMARK(ResidentBytesPerLocation)->Iterations(1)->Repetitions(1);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksAndJudge(argc, argv,
                                 {{"memory-per-location", "bytes per location beyond its 40 bytes of text", 128,
                                   [](const BenchTimes &times) {
                                       return times.Counter("ResidentBytesPerLocation/iterations:1/repeats:1",
                                                            "beyond_text");
                                   }}});
}

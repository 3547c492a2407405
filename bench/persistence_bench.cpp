// Saving 10,000 locations (100 categories of 100) to the registry and loading them back,
// through the system's own persistence and registry access layer, and the end of a cycle
// that added nothing, which must write nothing. On Linux the baselines, in
// sqlite_bulk_baseline_posix.cpp, are the same rows written or read in one transaction of
// SQLite directly; on Windows, in persistence_targets_win32.cpp, the same values read back
// with plain RegEnumValueA.
#include <benchmark/benchmark.h>

#include <optional>

#include "platform/platform.h"
#include "store/location_persistence.h"
#include "store/registry_access.h"
#include "store/shared_state_lock.h"
#include "bench/support/fresh_registry.h"
#include "bench/support/persistence_targets.h"
#include "tests/support/registry_sandbox.h"
#include "bench/support/registry_write_count.h"
#include "store/location_store.h"
#include "bench/support/target_report.h"
#include "bench/support/ten_thousand_locations.h"
#include "bench/support/timed_loads.h"

namespace {

void SaveTenThousandLocations(benchmark::State &state)
{
    SetRegistryRoot(HKEY_CURRENT_USER);
    FillStoreWithTenThousandLocations();
    std::optional<RegistrySandbox> sandbox;
    for (auto _ : state) {
        // Every round saves into an empty registry, so that all 10,000 are written.
        state.PauseTiming();
        sandbox.reset();
        sandbox.emplace();
        StartRegistryAfresh();
        state.ResumeTiming();
        SaveStore();
    }
    // The saved registry, loaded, gives back every location.
    EmptyStore();
    StartRegistryAfresh();
    LoadStore();
    if (StoredLocationCount() != kCategories * kLocationsPerCategory)
        state.SkipWithError("the saved registry does not hold every location");
    EmptyStore();
}
BENCHMARK(SaveTenThousandLocations)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

void LoadTenThousandLocations(benchmark::State &state)
{
    RegistrySandbox sandbox;
    SetRegistryRoot(HKEY_CURRENT_USER);
    FillStoreWithTenThousandLocations();
    SaveStore();
    TimeLoadsFromAFreshStart(state, kCategories * kLocationsPerCategory);
}
BENCHMARK(LoadTenThousandLocations)->Unit(benchmark::kMillisecond)->Apply(ReportLeastTime);

// A cycle of a process that has saved before: the 10,000 locations loaded, nothing added,
// and the end of the cycle as the last object's release runs it.
void EndOfACycleThatAddedNothing(benchmark::State &state)
{
    RegistrySandbox sandbox;
    SetRegistryRoot(HKEY_CURRENT_USER);
    FillStoreWithTenThousandLocations();
    SaveStore();
    long writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyStore();
        LoadStore();
        const RegistryWriteCount count;
        state.ResumeTiming();
        {
            SharedStateLock shared;
            if (LocationStore::s_bLocationsChanged)
                SaveLocations();
            g_locationStore.ReleaseLocations();
        }
        state.PauseTiming();
        writes += count.Writes();
        state.ResumeTiming();
    }
    state.counters["registry_writes"] = static_cast<double>(writes);
}
// A count, not a time: a fixed number of cycles, reported as they are.
BENCHMARK(EndOfACycleThatAddedNothing)->Unit(benchmark::kMicrosecond)->Iterations(10)->Repetitions(1);

} // namespace

int main(int argc, char **argv) { return RunBenchmarksAndJudge(argc, argv, PersistenceTargets()); }

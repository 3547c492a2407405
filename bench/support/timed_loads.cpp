/*
 * Times LoadStore alone: emptying the store, starting the registry afresh and counting what came
 * back all happen while the timer is paused.
 */
#include "bench/support/timed_loads.h"

#include "bench/support/fresh_registry.h"
#include "bench/support/ten_thousand_locations.h"

void TimeLoadsFromAFreshStart(benchmark::State &state, size_t expected)
{
    bool everyLocation = true;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyStore();
        StartRegistryAfresh();
        state.ResumeTiming();
        LoadStore();
        state.PauseTiming();
        // Once a round falls short the flag stays false, and later rounds skip the count.
        everyLocation = everyLocation && StoredLocationCount() == expected;
        state.ResumeTiming();
    }
    if (!everyLocation)
        state.SkipWithError("a load did not give back every location");
    EmptyStore();
}

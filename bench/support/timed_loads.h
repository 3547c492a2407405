// The timing of a fresh process's load of what the registry holds.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

// Times loading the registry's locations, round after round, each from an empty store and
// a registry opened anew as a new process opens it; the run is marked failed when a round
// does not give back `expected` locations. The store is left empty.
void TimeLoadsFromAFreshStart(benchmark::State &state, size_t expected);

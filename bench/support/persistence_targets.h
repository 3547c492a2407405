// The persistence benchmark's targets, which depend on the baselines the build has.
#pragma once

#include <vector>

#include "bench/support/target_report.h"

std::vector<BenchTarget> PersistenceTargets();

// The end of a cycle that added nothing writes nothing to the registry: no value written.
inline BenchTarget NoWriteAfterACycleThatAddedNothing()
{
    return {"writes-at-the-end-of-a-cycle-that-added-nothing", "registry writes in 10 cycles", 0.0,
            [](const BenchTimes &times) {
                return times.Counter("EndOfACycleThatAddedNothing/iterations:10/repeats:1", "registry_writes");
            }};
}

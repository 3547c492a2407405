// The Windows build stores locations in the system's registry, which has no SQLite beneath
// it to measure against: its load and save times are reported as they are, with no target.
#include "support/persistence_targets.h"

namespace {

double Milliseconds(const BenchTimes &times, const char *name)
{
    const double seconds = times.Seconds(name);
    return seconds < 0 ? -1 : seconds * 1000;
}

} // namespace

std::vector<BenchTarget> PersistenceTargets()
{
    return {{"save-10000-locations", "ms", std::nullopt,
             [](const BenchTimes &times) { return Milliseconds(times, "SaveTenThousandLocations"); }},
            {"load-10000-locations", "ms", std::nullopt,
             [](const BenchTimes &times) { return Milliseconds(times, "LoadTenThousandLocations"); }}};
}

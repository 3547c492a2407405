// The Windows build stores locations in the system's registry, which has no SQLite beneath
// it to measure against: its load and save times are reported as they are, with no target.
#include "support/persistence_targets.h"

std::vector<BenchTarget> PersistenceTargets() { return {}; }

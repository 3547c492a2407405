// The persistence benchmark's targets, which depend on the baselines the build has.
#pragma once

#include <vector>

#include "target_report.h"

std::vector<BenchTarget> PersistenceTargets();

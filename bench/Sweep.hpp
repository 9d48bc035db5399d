#pragma once

#include <string>
#include <vector>

#include "bench/SceneGroups.hpp"

namespace vz::heatmap {

// For each of the detector's main parameters, a few values around its default, each measured
// on every scene of the groups with the others at their defaults: one line of figures over all
// scenes per value. The defaults are chosen from these (on the training paths, never the
// validation ones).
std::string SweepTable(const std::vector<SceneGroup>& groups);

}  // namespace vz::heatmap

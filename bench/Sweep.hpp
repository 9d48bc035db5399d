#pragma once

#include <string>
#include <vector>

namespace vz::heatmap {

// For each of the detector's main parameters, a few values around its default, each measured
// on every scene of dir with the others at their defaults: one line of figures over all scenes
// per value. The defaults are chosen from these.
std::string SweepTable(const std::string& dir, const std::vector<std::string>& scenes);

}  // namespace vz::heatmap

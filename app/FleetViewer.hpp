#pragma once

#include <ostream>

#include "app/ViewerOptions.hpp"

namespace vz::heatmap {

// Views every sensor of --fleet's broker and prefix, as the options say: the tiles (--live) or
// a line for each change of a sensor on out, and the pages, numbers and pictures asked for.
void RunFleetViewer(const ViewerOptions& options, std::ostream& out);

}  // namespace vz::heatmap

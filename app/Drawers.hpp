#pragma once

#include <memory>
#include <ostream>

#include "app/ViewerOptions.hpp"
#include "viewer/live/LiveView.hpp"
#include "viewer/loop/FrameDrawer.hpp"

namespace vz::heatmap {

// Every drawer that options ask for, as one: the live view (when live is given) or the
// scrolling frames on out (unless the numbers go there), then the pictures and files.
std::unique_ptr<TeeDrawer> BuildDrawers(const ViewerOptions& options, std::ostream& out,
                                        LiveView* live);

// The scrolling frames: exactly as specified for heatmap with no options (on the readings as
// they came); from the turned grid, or in colour, when options ask for that.
std::unique_ptr<FrameDrawer> BuildScrollDrawer(const ViewerOptions& options, std::ostream& out);

}  // namespace vz::heatmap

#pragma once

#include <memory>
#include <ostream>

#include "FrameDrawer.hpp"
#include "LiveView.hpp"
#include "ViewerOptions.hpp"

// Every drawer that options ask for, as one: the live view (when live is given) or the
// scrolling frames on out (unless the numbers go there), then the pictures and files.
std::unique_ptr<TeeDrawer> BuildDrawers(const ViewerOptions& options, std::ostream& out,
                                        LiveView* live);

// The scrolling frames: exactly as specified for heatmap with no options (on the readings as
// they came); from the turned grid, or in colour, when options ask for that.
std::unique_ptr<FrameDrawer> BuildScrollDrawer(const ViewerOptions& options, std::ostream& out);

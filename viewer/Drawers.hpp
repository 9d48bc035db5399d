#pragma once

#include <memory>
#include <ostream>

#include "FrameDrawer.hpp"
#include "ViewerOptions.hpp"

// Every drawer the options ask for, each given every frame: the terminal's on out (unless
// --quiet), the browsers' (--serve).
std::unique_ptr<TeeDrawer> BuildDrawers(const ViewerOptions& options, std::ostream& out);

#pragma once

#include <ostream>

#include "FrameDrawer.hpp"
#include "ViewerOptions.hpp"

// Every drawer the options ask for; out is standard output.
TeeDrawer BuildDrawers(const ViewerOptions& options, std::ostream& out);

#pragma once

#include "PollLoop.hpp"
#include "ViewerOptions.hpp"

// The loop's settings that options give: the frame limit and the turn of the grid.
LoopSettings BuildLoopSettings(const ViewerOptions& options);

#pragma once

#include "app/ViewerOptions.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/term/ColourRows.hpp"

namespace vz::heatmap {

// The settings that several parts take from the options, made here once: the parts know no
// options. Each output's own are made in its driver.

// The frame limit, the turn of the grid and whether bad replies are skipped.
LoopSettings LoopSettingsOf(const ViewerOptions& options);
// The pictures' range, scale and smoothing.
PictureSettings PictureSettingsOf(const ViewerOptions& options);
// The look of the cells, from NO_COLOR and COLORTERM in the environment.
CellLook CellLookOf(const ViewerOptions& options, int terminalColours);

}  // namespace vz::heatmap

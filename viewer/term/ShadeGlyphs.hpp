#pragma once

#include <ostream>
#include <vector>

#include "viewer/frame/Grid.hpp"

namespace vz::heatmap {

// The UTF-8 glyph for one reading: blank below 20, four shades up to 37, blank from 37 and
// for NaN.
const char* GlyphFor(float reading);

// Draws the first readings of a grid of shape (the sensor's 32 x 24 by default) row by row. Only
// a complete row ends with a line feed, and each line end flushes out; a short frame leaves its
// last row open.
void DrawFrame(const std::vector<float>& readings, std::ostream& out,
               GridShape shape = kSensor.grid);

// Draws a grid of any shape (a turned publisher's) row by row, each row a line; flushed.
void DrawRows(const Grid& grid, std::ostream& out);

}  // namespace vz::heatmap

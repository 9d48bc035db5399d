#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/live/Screen.hpp"
#include "viewer/picture/MapSize.hpp"

namespace vz::heatmap {

// The lines under the colour picture: the status line and the legend.
constexpr size_t kTextLines = 2;
// The status line and the legend start at the picture's left edge while this many columns are
// left from there, and further left otherwise, so that they are not cut sooner than they must.
constexpr size_t kTextRoom = 80;

// Where the live view's colour picture stands in a window. A pixel is a column wide and half a
// row high (two to a cell, one above the other), so that the pixels are square.
struct PictureFit {
    MapSize map;                       // the whole picture, in pixels
    size_t top = 0, left = 0;          // the screen cell of its top left
    size_t rows = 0, columns = 0;      // the cells of it shown: fewer than it has when cut
    size_t textRow = 0, textLeft = 0;  // where the status line starts; the legend is under it
    bool cut = false;  // the window is too small for one pixel per reading: what fits is shown

    bool operator==(const PictureFit& other) const;
    bool operator!=(const PictureFit& other) const { return !(*this == other); }
};

// The largest picture of a grid of gridRows x gridColumns readings, as drawn, that keeps its
// shape (to the nearest pixel, as MapOfWidth gives it) with the status line and the legend under
// it, in the middle of the window: any size, not only whole pixels per reading. A window too small
// even for one pixel per reading gets one, from its top left, cut at its edges. A window of unknown
// size (0) is taken as just large enough for one.
PictureFit FitPicture(size_t gridRows, size_t gridColumns, TerminalSize window);

}  // namespace vz::heatmap

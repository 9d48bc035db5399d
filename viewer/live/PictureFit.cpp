/*
 * Works out the scale and position of the colour picture and its two text lines for a given
 * window. FitPicture first settles the scale, then the picture's size, and from these the cells
 * shown and the margins around them.
 */
#include "viewer/live/PictureFit.hpp"

#include <algorithm>

#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

bool PictureFit::operator==(const PictureFit& other) const {
    return scale == other.scale && width == other.width && height == other.height &&
           top == other.top && left == other.left && rows == other.rows &&
           columns == other.columns && textRow == other.textRow && textLeft == other.textLeft &&
           cut == other.cut;
}

namespace {

// Two pixel rows to a cell row; the last may hold only the upper one.
size_t CellRows(size_t pixelRows) {
    return (pixelRows + 1) / 2;
}

}  // namespace

// Both grid sizes are divisors and must not be 0. For 24 x 32 readings in a window of 24 rows and
// 80 columns, 22 rows are left for the picture; 80 / 32 gives 2 and 44 / 24 gives 1, so the height
// limits the scale to 1.
PictureFit FitPicture(size_t gridRows, size_t gridColumns, TerminalSize window) {
    if (window.rows == 0 || window.columns == 0)
        window = TerminalSize{CellRows(gridRows) + kTextLines, gridColumns};
    const size_t pictureRows = window.rows > kTextLines ? window.rows - kTextLines : 0;
    const size_t scale =
        std::min<size_t>({window.columns / gridColumns, 2 * pictureRows / gridRows, kLargestScale});
    PictureFit fit;
    fit.cut = scale == 0;
    fit.scale = fit.cut ? 1 : static_cast<uint32_t>(scale);
    fit.width = gridColumns * fit.scale;
    fit.height = gridRows * fit.scale;
    fit.rows = std::min(CellRows(fit.height), pictureRows);
    fit.columns = std::min(fit.width, window.columns);
    // The inner minimum keeps the unsigned subtraction from wrapping in a window shorter than the
    // text lines.
    fit.top = (window.rows - std::min(window.rows, fit.rows + kTextLines)) / 2;
    fit.left = (window.columns - fit.columns) / 2;
    fit.textRow = fit.top + fit.rows;
    fit.textLeft = std::min(fit.left, window.columns - std::min(window.columns, kTextRoom));
    return fit;
}

}  // namespace vz::heatmap

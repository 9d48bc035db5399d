#include "viewer/live/PictureFit.hpp"

#include <algorithm>

#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

bool PictureFit::operator==(const PictureFit& other) const {
    return map == other.map && top == other.top && left == other.left && rows == other.rows &&
           columns == other.columns && textRow == other.textRow && textLeft == other.textLeft &&
           cut == other.cut;
}

namespace {

// Two pixel rows to a cell row; the last may hold only the upper one.
size_t CellRows(size_t pixelRows) {
    return (pixelRows + 1) / 2;
}

// The widest map of the grid's shape within width x height pixels.
MapSize LargestMap(size_t gridRows, size_t gridColumns, size_t width, size_t height) {
    // A map of height + 1/2 rows would be rounded up: none is wider than that one.
    size_t across = std::min(width, (2 * height + 1) * gridColumns / (2 * gridRows));
    while (across > 0 && MapOfWidth(gridRows, gridColumns, across).height > height)
        --across;
    return MapOfWidth(gridRows, gridColumns, across);
}

}  // namespace

PictureFit FitPicture(size_t gridRows, size_t gridColumns, TerminalSize window) {
    if (window.rows == 0 || window.columns == 0)
        window = TerminalSize{CellRows(gridRows) + kTextLines, gridColumns};
    const size_t pictureRows = window.rows > kTextLines ? window.rows - kTextLines : 0;
    const size_t widest = std::min(window.columns, kLargestWidth);
    PictureFit fit;
    fit.map = LargestMap(gridRows, gridColumns, widest, 2 * pictureRows);
    fit.cut = fit.map.width < gridColumns || fit.map.height < gridRows;
    if (fit.cut) fit.map = MapSize{gridColumns, gridRows};
    fit.rows = std::min(CellRows(fit.map.height), pictureRows);
    fit.columns = std::min(fit.map.width, window.columns);
    fit.top = (window.rows - std::min(window.rows, fit.rows + kTextLines)) / 2;
    fit.left = (window.columns - fit.columns) / 2;
    fit.textRow = fit.top + fit.rows;
    fit.textLeft = std::min(fit.left, window.columns - std::min(window.columns, kTextRoom));
    return fit;
}

}  // namespace vz::heatmap

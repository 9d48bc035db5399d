#include "fleet/tiles/TileLayout.hpp"

#include <algorithm>
#include <cstdint>

namespace vz::heatmap {

namespace {

// A picture's pixels are 4k x 3k (3k x 4k turned); k is its size.
constexpr size_t kLongSide = 4, kShortSide = 3;
// In glyphs a picture is never larger than the sensor's grid (k = 8 gives 32 x 24).
constexpr size_t kLargestGlyphSize = 8;

size_t SizeIn(size_t width, size_t height, bool turned, TileCells cells) {
    if (width == 0 || height == 0) return 0;
    const size_t across = turned ? kShortSide : kLongSide;
    const size_t down = turned ? kLongSide : kShortSide;
    const size_t pixelsDown = cells == TileCells::HALF_BLOCKS ? 2 * height : height;
    const size_t size = std::min(width / across, pixelsDown / down);
    return cells == TileCells::GLYPHS ? std::min(size, kLargestGlyphSize) : size;
}

// The room a tile gives its picture: all but the title line and the gap column.
size_t PictureWidth(const TileLayout& layout) {
    return layout.width > 1 ? layout.width - 1 : 0;
}
size_t PictureHeight(const TileLayout& layout) {
    return layout.height > 1 ? layout.height - 1 : 0;
}

size_t SmallestSize(const TileLayout& layout, const TileShapes& shapes, TileCells cells) {
    const size_t width = PictureWidth(layout), height = PictureHeight(layout);
    size_t size = SIZE_MAX;
    if (shapes.upright) size = std::min(size, SizeIn(width, height, false, cells));
    if (shapes.turned) size = std::min(size, SizeIn(width, height, true, cells));
    return size == SIZE_MAX ? 0 : size;
}

}  // namespace

TileLayout LayTiles(size_t count, const TileShapes& shapes, size_t windowColumns, size_t windowRows,
                    TileCells cells) {
    TileLayout best;
    if (count == 0 || windowColumns == 0 || windowRows < 2) return best;
    const size_t room = windowRows - 1;  // the status line
    size_t bestSize = 0;
    for (size_t columns = 1; columns <= count; ++columns) {
        TileLayout layout;
        layout.columns = columns;
        layout.rows = (count + columns - 1) / columns;
        // One more column of gap fits after the last tile: it needs none.
        layout.width = (windowColumns + 1) / columns;
        layout.height = room / layout.rows;
        if (layout.width == 0) break;      // more columns only make them narrower
        if (layout.height == 0) continue;  // more columns make fewer rows
        const size_t size = SmallestSize(layout, shapes, cells);
        if (best.columns == 0 || size > bestSize) {
            best = layout;
            bestSize = size;
        }
    }
    return best;
}

TilePicture PictureIn(const TileLayout& layout, bool turned, TileCells cells) {
    const size_t size = SizeIn(PictureWidth(layout), PictureHeight(layout), turned, cells);
    TilePicture picture;
    picture.pixelWidth = size * (turned ? kShortSide : kLongSide);
    picture.pixelHeight = size * (turned ? kLongSide : kShortSide);
    picture.columns = picture.pixelWidth;
    picture.rows =
        cells == TileCells::HALF_BLOCKS ? (picture.pixelHeight + 1) / 2 : picture.pixelHeight;
    return picture;
}

}  // namespace vz::heatmap

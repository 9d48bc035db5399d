#include "viewer/picture/MapSize.hpp"

namespace vz::heatmap {

MapSize ScaledMap(size_t rows, size_t columns, uint32_t scale) {
    return MapSize{columns * scale, rows * scale};
}

MapSize MapOfWidth(size_t rows, size_t columns, size_t width) {
    // width x rows / columns, a half rounded up.
    return MapSize{width, (2 * width * rows + columns) / (2 * columns)};
}

size_t BlockStart(size_t index, size_t count, size_t pixels) {
    // The first pixel x whose centre, (x + 1/2) x count / pixels in readings, reaches index.
    return (2 * index * pixels + count - 1) / (2 * count);
}

PixelBlock BlockOf(const MapSize& map, size_t rows, size_t columns, size_t row, size_t column) {
    PixelBlock block;
    block.left = BlockStart(column, columns, map.width);
    block.top = BlockStart(row, rows, map.height);
    block.width = BlockStart(column + 1, columns, map.width) - block.left;
    block.height = BlockStart(row + 1, rows, map.height) - block.top;
    return block;
}

}  // namespace vz::heatmap

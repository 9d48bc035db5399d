#pragma once

#include <cstddef>
#include <cstdint>

namespace vz::heatmap {

// The size in pixels of a frame's map in a picture. Its readings are blocks of whole pixels laid
// by nearest neighbour (each pixel shows the reading under its centre), so that along each side
// the blocks differ in size by at most one.
struct MapSize {
    size_t width = 0, height = 0;
    bool operator==(const MapSize& other) const {
        return width == other.width && height == other.height;
    }
    bool operator!=(const MapSize& other) const { return !(*this == other); }
};

// Each of rows x columns readings a square of scale x scale pixels.
MapSize ScaledMap(size_t rows, size_t columns, uint32_t scale);

// width pixels across and the height, to the nearest pixel, that keeps the grid's shape.
MapSize MapOfWidth(size_t rows, size_t columns, size_t width);

// The first pixel of reading index of count along a side of pixels; the block of the reading
// runs to the first pixel of the next (BlockStart(count, count, pixels) == pixels).
size_t BlockStart(size_t index, size_t count, size_t pixels);

// The pixels of one reading's block.
struct PixelBlock {
    size_t left = 0, top = 0, width = 0, height = 0;
};
PixelBlock BlockOf(const MapSize& map, size_t rows, size_t columns, size_t row, size_t column);

}  // namespace vz::heatmap

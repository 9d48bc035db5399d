#pragma once

#include <cstddef>

namespace vz::heatmap {

// How the tiles share the window: as many columns and rows of tiles as give the largest
// pictures, each tile a title line over its picture, one blank column between tiles, and the
// window's last line left for the status.
struct TileLayout {
    size_t columns = 0, rows = 0;  // of tiles
    size_t width = 0, height = 0;  // of each tile in cells, title and gap included
    bool operator==(const TileLayout& other) const {
        return columns == other.columns && rows == other.rows && width == other.width &&
               height == other.height;
    }
    bool operator!=(const TileLayout& other) const { return !(*this == other); }
};

// What the pictures are drawn in: half blocks (two pixels to a cell, one above the other), or
// shade glyphs (a reading to a cell, at most the sensor's 32 x 24).
enum class TileCells { HALF_BLOCKS, GLYPHS };

// Which shapes of picture are among the tiles: the sensor's 4:3, and 3:4 from a turned one.
struct TileShapes {
    bool upright = true;
    bool turned = false;
};

// A picture in its tile: its size in pixels (4:3 or 3:4 exactly; in glyphs a pixel is a cell)
// and in cells.
struct TilePicture {
    size_t pixelWidth = 0, pixelHeight = 0;
    size_t columns = 0, rows = 0;
};

// The layout of count tiles in a window of windowColumns x windowRows that gives the largest
// pictures of the shapes there are; the fewest columns among equals.
TileLayout LayTiles(size_t count, const TileShapes& shapes, size_t windowColumns, size_t windowRows,
                    TileCells cells);

// The picture of a tile of layout: turned or not.
TilePicture PictureIn(const TileLayout& layout, bool turned, TileCells cells);

}  // namespace vz::heatmap

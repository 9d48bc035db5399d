#pragma once

#include <cstdint>
#include <string>

#include "viewer/frame/Grid.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/picture/MapSize.hpp"
#include "viewer/picture/Png.hpp"
#include "viewer/picture/RgbImage.hpp"

namespace vz::heatmap {

// How frames become pictures.
struct PictureSettings {
    Range range;
    bool rangeAuto = false;  // each picture spans its own frame's lowest and highest reading
    uint32_t scale = 20;     // pixels per cell, on each side
    size_t width = 0;        // instead, the map this many pixels wide (see MapOfWidth); 0: none
    bool smooth = false;     // bilinear between cell centres instead of squares
};

constexpr uint32_t kLargestScale = 100;
// The widest map a picture is made at: the sensor's 32 readings at the largest scale.
constexpr size_t kLargestWidth = kSensor.grid.columns * kLargestScale;

// A cell with no reading (NaN) is painted this neutral grey, which the palette never reaches.
constexpr Rgb kNoReadingColour{128, 128, 128};

// Paints grid into the top left of image as a map of map's size, as the pictures show it: each
// cell a block of whole pixels (see MapSize) coloured by ColourOf over range (no reading:
// kNoReadingColour), or, smooth, the readings interpolated bilinearly between cell centres. The
// one painter of a frame's pixels, for the PNG pictures and the live view alike. Throws
// std::invalid_argument when the map does not fit the image.
void PaintMap(RgbImage& image, const Grid& grid, const Range& range, const MapSize& map,
              bool smooth);

// The bytes of a PNG file (8-bit RGB) of the grid as drawn, painted by PaintMap. Beside it, on
// white, the palette as a bar from range.max at the top to range.min at the bottom, with both
// values written next to its ends, compressed with effort. Throws std::invalid_argument for a scale
// outside 1 to kLargestScale or a grid without its cells.
std::string EncodeFramePng(const Grid& grid, const Range& range, uint32_t scale, bool smooth,
                           PngEffort effort = PngEffort::SMALL);
// The same with a map of any size of at least a pixel per reading (std::invalid_argument
// otherwise).
std::string EncodeFramePng(const Grid& grid, const Range& range, const MapSize& map, bool smooth,
                           PngEffort effort = PngEffort::SMALL);

// The range a picture of grid uses under settings.
Range PictureRange(const Grid& grid, const PictureSettings& settings);

}  // namespace vz::heatmap

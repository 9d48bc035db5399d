/*
 * Turns a grid of readings into a coloured map with a palette bar beside it, and the whole into
 * the bytes of a PNG. Encoding by scale only checks the scale and works out a map size; encoding
 * by size does the rest: it checks the grid, lays out the bar to learn the image's width, then
 * paints map and bar and compresses them. Squares and smooth painting colour a reading through one
 * helper, so a missing reading gets the same grey in both.
 */
#include "viewer/picture/Picture.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "viewer/picture/PixelFont.hpp"
#include "viewer/picture/Png.hpp"
#include "viewer/picture/RgbImage.hpp"

namespace vz::heatmap {

namespace {

constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kInk{0, 0, 0};

Rgb CellColour(float reading, const Range& range) {
    return ColourOf(reading, range).value_or(kNoReadingColour);
}

// The reading at (y, x) in cell units, cell centres at whole numbers: the four nearest centres
// weighted bilinearly, those without a reading left out. Beyond the outer centres it is flat.
float Interpolated(const Grid& grid, float y, float x) {
    // Clamped before the casts below, since pixels at the edge lie up to half a cell outside the
    // centres and a negative float has no valid size_t. The grid must not be empty, or rows - 1
    // would wrap.
    y = std::clamp(y, 0.0f, static_cast<float>(grid.rows - 1));
    x = std::clamp(x, 0.0f, static_cast<float>(grid.columns - 1));
    const size_t top = static_cast<size_t>(y), left = static_cast<size_t>(x);
    const size_t bottom = std::min(top + 1, grid.rows - 1);
    const size_t right = std::min(left + 1, grid.columns - 1);
    const float down = y - static_cast<float>(top), across = x - static_cast<float>(left);
    const float weights[] = {(1 - down) * (1 - across), (1 - down) * across, down * (1 - across),
                             down * across};
    const float readings[] = {grid.at(top, left), grid.at(top, right), grid.at(bottom, left),
                              grid.at(bottom, right)};
    float sum = 0, weight = 0;
    for (size_t i = 0; i < 4; ++i) {
        // A zero weight is skipped as well, because 0 times an infinite reading is NaN and would
        // spoil the sum.
        if (std::isnan(readings[i]) || weights[i] == 0) continue;
        sum += weights[i] * readings[i];
        weight += weights[i];
    }
    // Dividing by the weight that was used makes up for the centres left out: with weights 0.75
    // and 0.25 and the second reading NaN, the result is 0.75 x first / 0.75, the first reading
    // itself.
    return weight > 0 ? sum / weight : NAN;
}

void PaintSquares(RgbImage& image, const Grid& grid, const Range& range, const MapSize& map) {
    for (size_t row = 0; row < grid.rows; ++row) {
        for (size_t column = 0; column < grid.columns; ++column) {
            // Each block ends where the next begins, so the blocks cover the map without gaps or
            // overlaps.
            const PixelBlock block = BlockOf(map, grid.rows, grid.columns, row, column);
            image.Fill(block.left, block.top, block.width, block.height,
                       CellColour(grid.at(row, column), range));
        }
    }
}

// Where pixel i of a side of pixels lies among count readings, in readings, their centres at
// whole numbers.
float PlaceOf(size_t i, size_t count, size_t pixels) {
    const float size = static_cast<float>(pixels) / static_cast<float>(count);
    // With 2 readings over 8 pixels size is 4: pixel 0 lies at -0.375, pixel 2 at 0.125 and pixel
    // 7 at 1.375.
    return (static_cast<float>(i) + 0.5f) / size - 0.5f;
}

void PaintSmooth(RgbImage& image, const Grid& grid, const Range& range, const MapSize& map) {
    std::vector<float> across(map.width);
    for (size_t x = 0; x < map.width; ++x)
        across[x] = PlaceOf(x, grid.columns, map.width);
    for (size_t y = 0; y < map.height; ++y) {
        const float down = PlaceOf(y, grid.rows, map.height);
        for (size_t x = 0; x < map.width; ++x)
            image.Set(x, y, CellColour(Interpolated(grid, down, across[x]), range));
    }
}

std::string Label(float value) {
    char text[64];
    // Without a precision this gives the fewest digits that read back as the same float, and fixed
    // rules out an exponent, which the font could not draw.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(text, result.ptr) : "";
}

// The bar's parts, in dots of the font: a gap, the bar, a gap, the labels, a margin.
struct BarLayout {
    // All in pixels; left and labelLeft count from the image's left edge, and width is that of the
    // whole image, map included.
    size_t dot, left, barWidth, labelLeft, width;
};

BarLayout LayOutBar(size_t mapWidth, size_t height, const std::string& top,
                    const std::string& bottom) {
    BarLayout layout{};
    // A height of 640 gives dots of 6 pixels, so labels 30 pixels high; below 192 a dot is one
    // pixel.
    layout.dot = std::max<size_t>(1, height / 96);
    layout.left = mapWidth + 2 * layout.dot;
    layout.barWidth = 4 * layout.dot;
    layout.labelLeft = layout.left + layout.barWidth + 2 * layout.dot;
    const size_t labels = std::max(TextWidth(top, layout.dot), TextWidth(bottom, layout.dot));
    layout.width = layout.labelLeft + labels + 2 * layout.dot;
    return layout;
}

void PaintBar(RgbImage& image, const BarLayout& layout, const std::string& top,
              const std::string& bottom) {
    const size_t height = image.height();
    for (size_t y = 0; y < height; ++y) {
        // Taken at the centre of the pixel row, with the top row highest: a height of 4 gives
        // 0.875, 0.625, 0.375 and 0.125.
        const float fraction = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        image.Fill(layout.left, y, layout.barWidth, 1, PaletteColour(fraction));
    }
    const size_t labelHeight = kGlyphRows * layout.dot;
    // Also keeps height - labelHeight below from wrapping. Given the dot LayOutBar picks, this
    // happens only under 11 pixels.
    if (height < 2 * labelHeight + layout.dot) return;  // too low for both: the bar alone
    DrawText(image, layout.labelLeft, 0, top, layout.dot, kInk);
    DrawText(image, layout.labelLeft, height - labelHeight, bottom, layout.dot, kInk);
}

}  // namespace

void PaintMap(RgbImage& image, const Grid& grid, const Range& range, const MapSize& map,
              bool smooth) {
    if (image.width() < map.width || image.height() < map.height) {
        throw std::invalid_argument("a map of " + std::to_string(map.width) + " x " +
                                    std::to_string(map.height) + " pixels does not fit its image");
    }
    if (smooth) {
        PaintSmooth(image, grid, range, map);
    } else {
        PaintSquares(image, grid, range, map);
    }
}

std::string EncodeFramePng(const Grid& grid, const Range& range, uint32_t scale, bool smooth,
                           PngEffort effort) {
    if (scale < 1 || scale > kLargestScale) {
        throw std::invalid_argument("a picture's scale is 1 to " + std::to_string(kLargestScale) +
                                    " pixels per cell, not " + std::to_string(scale));
    }
    return EncodeFramePng(grid, range, ScaledMap(grid.rows, grid.columns, scale), smooth, effort);
}

std::string EncodeFramePng(const Grid& grid, const Range& range, const MapSize& map, bool smooth,
                           PngEffort effort) {
    if (grid.rows == 0 || grid.columns == 0 || grid.cells.size() != grid.rows * grid.columns) {
        throw std::invalid_argument("a picture of a grid without its cells");
    }
    // With fewer pixels than readings along a side, some blocks would be empty and their readings
    // lost.
    if (map.width < grid.columns || map.height < grid.rows) {
        throw std::invalid_argument("a map of " + std::to_string(map.width) + " x " +
                                    std::to_string(map.height) + " pixels cannot show " +
                                    std::to_string(grid.columns) + " x " +
                                    std::to_string(grid.rows) + " readings");
    }
    // The labels come first because their widths decide how wide the image must be.
    const std::string top = Label(range.max), bottom = Label(range.min);
    const BarLayout bar = LayOutBar(map.width, map.height, top, bottom);
    RgbImage image(bar.width, map.height, kPaper);
    PaintMap(image, grid, range, map, smooth);
    PaintBar(image, bar, top, bottom);
    return EncodePng(image, effort);
}

Range PictureRange(const Grid& grid, const PictureSettings& settings) {
    if (!settings.rangeAuto) return settings.range;
    // Starts inverted, so the first finite reading sets both ends, and a range still inverted
    // after the loop means there was none.
    Range range{INFINITY, -INFINITY};
    for (float reading : grid.cells) {
        if (!std::isfinite(reading)) continue;
        range.min = std::min(range.min, reading);
        range.max = std::max(range.max, reading);
    }
    if (range.min > range.max) return settings.range;  // nothing to span
    // Equal readings still get a span: 21.5 everywhere gives 21.5 to 22.5.
    if (range.min == range.max) range.max = range.min + 1;
    return range;
}

}  // namespace vz::heatmap

// Pictures of frames: the PNG bytes are read back with libpng and looked at pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "tests/support/DecodedPng.hpp"
#include "tests/support/Frames.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using testing_support::DecodedPng;
using testing_support::DecodePng;

namespace {

// The test expects this colour in the first pixel column to the right of the map, where it parts
// the map from the bar.
constexpr Rgb kWhite{255, 255, 255};

// The known reply goes through ParseReply and Arrange, so the pictures start from a grid made out
// of reply text. R90 swaps rows and columns, which shows a drawing that mixes the two up.
Grid KnownGrid(Rotation rotation = Rotation::R0) {
    return Arrange(ParseReply(testing_support::KnownReply()), Flip::NONE, rotation);
}

// Cell i holds reading first + i * step.
Grid RampGrid(float first, float step) {
    std::vector<float> readings;
    // There are 768 cells, 24 rows of 32, so RampGrid(0, 1) ends at reading 767.
    for (size_t i = 0; i < kSensor.grid.cells(); ++i)
        readings.push_back(first + static_cast<float>(i) * step);
    return Arrange(readings, Flip::NONE, Rotation::R0);
}

// Encodes the grid and decodes the bytes again, so the tests look at real pixels. A failed decode
// is reported with EXPECT, because ASSERT cannot be used in a function that returns a value;
// callers therefore assert png.ok themselves before they read a pixel.
DecodedPng Picture(const Grid& grid, uint32_t scale, bool smooth = false, Range range = {}) {
    DecodedPng png = DecodePng(EncodeFramePng(grid, range, scale, smooth));
    EXPECT_TRUE(png.ok) << png.error;
    return png;
}

// Weighs the channels as Rec. 709 does. The weights add up to 1, so white gives 255. They are
// applied to the stored channel values as they are, which is enough to put colours in order.
double Lightness(Rgb colour) {
    return 0.2126 * colour.r + 0.7152 * colour.g + 0.0722 * colour.b;
}

// ColourOf gives no value for a reading without a colour, such as NaN; the picture then has to
// show kNoReadingColour.
Rgb Expected(float reading, const Range& range = {}) {
    return ColourOf(reading, range).value_or(kNoReadingColour);
}

}  // namespace

TEST(Picture, EachCellIsASquareOfItsColourWithTheBarBeside) {
    // Unrotated, the map is 24 rows by 32 columns; at R90 it is 32 by 24.
    for (Rotation rotation : {Rotation::R0, Rotation::R90}) {
        const Grid grid = KnownGrid(rotation);
        for (uint32_t scale : {1u, 3u, 20u}) {
            const DecodedPng png = Picture(grid, scale);
            ASSERT_TRUE(png.ok);
            EXPECT_EQ(png.height, grid.rows * scale);
            // The width is checked just from below, so the gap and the bar may change their size
            // without breaking this test.
            ASSERT_GT(png.width, grid.columns * scale) << "room for the bar";
            for (size_t r = 0; r < grid.rows; ++r) {
                for (size_t c = 0; c < grid.columns; ++c) {
                    const Rgb want = Expected(grid.at(r, c));
                    // The centre and both far corners of the square.
                    for (uint32_t dx : {scale / 2, 0u, scale - 1}) {
                        // The same offset is used for x and y, so the samples lie on the square's
                        // diagonal. At scale 20 they are +10, +0 and +19; at scale 1 all three are
                        // the same pixel.
                        const uint32_t x = static_cast<uint32_t>(c * scale) + dx;
                        const uint32_t y = static_cast<uint32_t>(r * scale) + dx;
                        ASSERT_EQ(png.At(x, y), want)
                            << "cell " << r << "," << c << " scale " << scale << " at +" << dx;
                    }
                }
            }
            EXPECT_EQ(png.At(static_cast<uint32_t>(grid.columns * scale), 0), kWhite)
                << "no line between the map and the bar";
        }
    }
}

TEST(Picture, LightnessRisesWithTheReading) {
    // 15 to 42 in steps of a tenth: below, across and above the range.
    const Grid grid = RampGrid(15.0f, 0.1f);
    const DecodedPng png = Picture(grid, 4);
    ASSERT_TRUE(png.ok);
    // Lower than any lightness, so the first cell passes the comparison and counts as one rise.
    double previous = -1;
    size_t rises = 0;
    // A third of the grid is 256 cells, or 8 rows. They hold readings from 15 to about 40.5, which
    // is enough to pass both ends of the range from 20 to 37.
    for (size_t i = 0; i < grid.cells.size() / 3; ++i) {
        const size_t r = i / grid.columns, c = i % grid.columns;
        const double lightness =
            Lightness(png.At(static_cast<uint32_t>(c * 4 + 2), static_cast<uint32_t>(r * 4 + 2)));
        // Equal lightness is allowed, as the cells below the range share one colour and so do
        // those above it. A fall is not.
        EXPECT_GE(lightness, previous) << "reading " << grid.at(r, c);
        rises += lightness > previous;
        previous = lightness;
    }
    // The range of 17 degrees holds about 170 steps of a tenth. Asking for more than 100 rises
    // rules out a palette of a few flat bands, which would pass the comparison in the loop.
    EXPECT_GT(rises, 100u) << "it rises all through the range, not once";
    EXPECT_EQ(png.At(0, 0), Expected(20.0f)) << "below the range: its first colour";
}

TEST(Picture, ACellWithoutAReadingIsGrey) {
    // ParseReply cuts the last two characters, here the line break and "@", which leaves three
    // readings for 768 cells. Arrange has to leave the other cells without a reading.
    const Grid grid = Arrange(ParseReply("21|nan|22|\n@"), Flip::NONE, Rotation::R0);
    const DecodedPng png = Picture(grid, 10);
    ASSERT_TRUE(png.ok);
    // At scale 10 the centre of column c lies at 10 * c + 5, so x = 5, 15, 25 and 35 are the first
    // four cells. The pixel (315, 235) is the last cell, row 23 and column 31.
    EXPECT_EQ(png.At(5, 5), Expected(21.0f));
    EXPECT_EQ(png.At(15, 5), kNoReadingColour) << "NaN from the sensor";
    EXPECT_EQ(png.At(25, 5), Expected(22.0f));
    EXPECT_EQ(png.At(35, 5), kNoReadingColour) << "beyond the short reply";
    EXPECT_EQ(png.At(315, 235), kNoReadingColour);
}

TEST(Picture, RangeSpansThePalette) {
    const Grid grid = RampGrid(0.0f, 1.0f);
    const Range range{100.0f, 200.0f};
    const DecodedPng png = Picture(grid, 2, false, range);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.At(1, 1), PaletteColour(0)) << "reading 0 is below";
    // Each cell holds its own index, and 150 = 4 * 32 + 22, so that reading is in row 4, column
    // 22. At scale 2 its lower right pixel is (45, 9).
    EXPECT_EQ(png.At(2 * 22 + 1, 2 * 4 + 1), Expected(150.0f, range)) << "reading 150";
    EXPECT_EQ(png.At(2 * 31 + 1, 2 * 23 + 1), PaletteColour(1)) << "reading 767 is above";
}

TEST(Picture, TheBarRunsFromTheTopOfTheRangeDownWithItsValues) {
    const DecodedPng png = Picture(KnownGrid(), 20);
    ASSERT_TRUE(png.ok);
    // The map ends at 32 * 20 = 640. The loop steps over the white gap at mid-height until it
    // meets the first coloured pixel, so the test does not depend on how wide the gap is.
    uint32_t bar = 640;
    while (bar < png.width && png.At(bar, 240) == kWhite)
        ++bar;
    ASSERT_LT(bar, png.width) << "no bar";
    // The bar is 480 pixels high and a pixel takes the colour of its centre. The top row is
    // therefore half a pixel below 1, and the bottom row half a pixel above 0.
    EXPECT_EQ(png.At(bar, 0), PaletteColour(1 - 0.5f / 480));
    EXPECT_EQ(png.At(bar, 479), PaletteColour(0.5f / 480));
    size_t inkTop = 0, inkBottom = 0, inkMiddle = 0;
    for (uint32_t x = bar; x < png.width; ++x) {
        for (uint32_t y = 0; y < 480; ++y) {
            // Pure black stands for the ink of the labels. Rows 0 to 39 must hold some, and so
            // must rows 440 to 479. The rows between must hold none, so the bar's own colours
            // there may not be pure black either.
            if (png.At(x, y) != Rgb{0, 0, 0}) continue;
            (y < 40 ? inkTop : y >= 440 ? inkBottom : inkMiddle) += 1;
        }
    }
    EXPECT_GT(inkTop, 0u) << "the top value";
    EXPECT_GT(inkBottom, 0u) << "the bottom value";
    EXPECT_EQ(inkMiddle, 0u);
}

TEST(Picture, SmoothBlendsBetweenCellCentres) {
    std::vector<float> readings(768, 25.0f);
    const DecodedPng flat = Picture(Arrange(readings, Flip::NONE, Rotation::R0), 5, true);
    ASSERT_TRUE(flat.ok);
    for (uint32_t y = 0; y < flat.height; ++y) {
        // The loop stops at 32 * 5 = 160, the map's right edge, and leaves out the gap and the
        // bar.
        for (uint32_t x = 0; x < 160; ++x)
            ASSERT_EQ(flat.At(x, y), Expected(25.0f)) << x << "," << y;
    }
    // Left half 20, right half 36; with an odd scale the centre pixel is the centre itself.
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = i % 32 < 16 ? 20.0f : 36.0f;
    const Grid halves = Arrange(readings, Flip::NONE, Rotation::R0);
    const DecodedPng png = Picture(halves, 5, true);
    ASSERT_TRUE(png.ok);
    // Column 15 has its centre at x = 77 and column 16 at x = 82; y = 12 is the centre of row 2.
    // At a centre the neighbours must add nothing to the colour.
    EXPECT_EQ(png.At(15 * 5 + 2, 12), Expected(20.0f));
    EXPECT_EQ(png.At(16 * 5 + 2, 12), Expected(36.0f));
    EXPECT_EQ(png.At(0, 0), Expected(20.0f)) << "flat beyond the outer centres";
    // Pixel 80 lies three fifths of the way from the centre at 77 to the one at 82, so its colour
    // must fall strictly between those of the two halves.
    const Rgb between = png.At(16 * 5, 12);  // just left of the border between the halves
    EXPECT_NE(between, Expected(20.0f));
    EXPECT_NE(between, Expected(36.0f));
    EXPECT_GT(Lightness(between), Lightness(Expected(20.0f)));
    EXPECT_LT(Lightness(between), Lightness(Expected(36.0f)));
}

TEST(Picture, RefusesScalesAndGridsItCannotDraw) {
    const Grid grid = KnownGrid();
    // One scale on each side of what is allowed; the last line of the test shows that
    // kLargestScale itself still gives a readable picture.
    for (uint32_t scale : {0u, kLargestScale + 1}) {
        EXPECT_THROW(EncodeFramePng(grid, Range{}, scale, false), std::invalid_argument) << scale;
    }
    EXPECT_THROW(EncodeFramePng(Grid{}, Range{}, 20, false), std::invalid_argument);
    EXPECT_TRUE(DecodePng(EncodeFramePng(grid, Range{}, kLargestScale, false)).ok);
}

namespace {

// The lengths of the runs of one colour in count pixels from first, each step by (dx, dy).
std::vector<size_t> Runs(const DecodedPng& png, uint32_t x, uint32_t y, uint32_t dx, uint32_t dy,
                         size_t count) {
    std::vector<size_t> runs;
    for (size_t i = 0; i < count; ++i, x += dx, y += dy) {
        // The first pixel opens a run without looking back, as there may be no pixel before it.
        // Later ones open a run when the colour changes, so the colours A, A, B give the lengths 2
        // and 1.
        if (i == 0 || png.At(x, y) != png.At(x - dx, y - dy)) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

}  // namespace

TEST(Picture, AnyWidthKeepsTheShapeInBlocksThatDifferByAtMostOne) {
    // A checkerboard, so that each reading's block is a run of its own colour.
    std::vector<float> readings(768);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = (i % 32 + i / 32) % 2 == 0 ? 20.0f : 37.0f;
    for (Rotation rotation : {Rotation::R0, Rotation::R90}) {
        const Grid grid = Arrange(readings, Flip::NONE, rotation);
        for (size_t width : {32u, 57u, 59u, 75u, 101u, 181u, 1000u}) {
            const MapSize map = MapOfWidth(grid.rows, grid.columns, width);
            // The height is width * rows / columns rounded to the nearest whole number. For 24 by
            // 32 and a width of 57 the exact value is 42.75, and (57 * 24 * 2 + 32) / 64 gives 43.
            EXPECT_EQ(map.height, (width * grid.rows * 2 + grid.columns) / (2 * grid.columns));
            const DecodedPng png = DecodePng(EncodeFramePng(grid, Range{}, map, false));
            ASSERT_TRUE(png.ok) << png.error;
            ASSERT_EQ(png.height, map.height);
            const std::string what =
                std::to_string(width) + " wide, " + std::to_string(static_cast<int>(rotation));
            const std::vector<size_t> across = Runs(png, 0, png.height / 2, 1, 0, width);
            // The column a quarter of the way across the picture has to fall on the map, not on
            // the bar to its right.
            const std::vector<size_t> down = Runs(png, png.width / 4, 0, 0, 1, map.height);
            ASSERT_EQ(across.size(), grid.columns) << what << ": every reading shown";
            ASSERT_EQ(down.size(), grid.rows) << what;
            for (const auto* runs : {&across, &down}) {
                // With 57 pixels for 32 columns, for example, 25 blocks are 2 wide and 7 are 1
                // wide.
                const auto [small, large] = std::minmax_element(runs->begin(), runs->end());
                EXPECT_LE(*large - *small, 1u) << what;
            }
        }
    }
}

TEST(Picture, AWidthOfWholeReadingsIsThatScale) {
    const Grid grid = KnownGrid();
    for (bool smooth : {false, true}) {
        // 96 pixels for 32 columns is 3 per reading, so both ways of asking must give the same
        // bytes, smooth or not.
        EXPECT_EQ(EncodeFramePng(grid, Range{}, MapOfWidth(24, 32, 96), smooth),
                  EncodeFramePng(grid, Range{}, 3, smooth))
            << smooth;
    }
    // A map needs at least one pixel for each reading: 31 is too narrow for 32 columns, and 23 too
    // low for 24 rows.
    EXPECT_THROW(EncodeFramePng(grid, Range{}, MapSize{31, 24}, false), std::invalid_argument);
    EXPECT_THROW(EncodeFramePng(grid, Range{}, MapSize{32, 23}, false), std::invalid_argument);
}

TEST(Picture, AutoRangeSpansTheFrame) {
    PictureSettings settings;
    EXPECT_EQ(PictureRange(RampGrid(0, 1), settings).min, 20.0f) << "the fixed range";
    settings.rangeAuto = true;
    const Range span = PictureRange(RampGrid(0, 1), settings);
    EXPECT_EQ(span.min, 0.0f);
    EXPECT_EQ(span.max, 767.0f);
    // A frame of one value has no span of its own, so the range is made 1 wide, here from 5 to 6.
    const Range flat = PictureRange(RampGrid(5, 0), settings);
    EXPECT_EQ(flat.min, 5.0f);
    EXPECT_EQ(flat.max, 6.0f);
    // With no reading to span, the automatic range falls back to the fixed one, which ends at 37.
    std::vector<float> none(768, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(PictureRange(Arrange(none, Flip::NONE, Rotation::R0), settings).max, 37.0f);
}

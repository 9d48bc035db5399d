// Colour: the sequences of known rows in both forms, when colour is used at all, and the
// scrolling frames with and without it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/SettingsOf.hpp"
#include "tests/support/ColourCodes.hpp"
#include "tests/support/Environment.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/TurnedFrames.hpp"
#include "viewer/live/StatusLine.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/term/ColourChoice.hpp"
#include "viewer/term/ColourRows.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

using namespace vz::heatmap;
using testing_support::Environment;
using testing_support::kEsc;
using testing_support::TrueColour;

namespace {

// The width is taken before the cells are moved away, since a moved-from vector no longer has a
// dependable size.
Grid Row(std::vector<float> cells) {
    Grid grid;
    grid.rows = 1;
    grid.columns = cells.size();
    grid.cells = std::move(cells);
    return grid;
}

// Draws row 0 into a fresh string, so a test compares the whole output, the closing reset
// included. The tests that pass no range expect the default one to run from 20 to 37.
std::string ColourRow(const Grid& grid, ColourDepth depth, Range range = Range{}) {
    std::string out;
    AppendColourRow(out, grid, 0, range, depth);
    return out;
}

// The background sequence alone; the two spaces that make up a cell are added by the tests.
std::string Cube(int index) {
    return kEsc + "48;5;" + std::to_string(index) + "m";
}

}  // namespace

TEST(ColourRows, OneSequenceWhereTheColourChanges) {
    // 20 and 37 are the palette's ends; 40 is above the range and takes its last colour too;
    // NaN is the terminal's own colour.
    const Grid row = Row({20, 20, 37, 40, NAN, 20});
    // A cell is two spaces wide, so 20, 20 gives one sequence and four spaces, and 37 and 40 share
    // the next. The last 20 needs its sequence again, because the NaN before it went back to the
    // default background.
    EXPECT_EQ(ColourRow(row, ColourDepth::TRUE_COLOUR),
              TrueColour(0, 0, 4) + "    " + TrueColour(252, 255, 164) + "    " + kEsc + "49m  " +
                  TrueColour(0, 0, 4) + "  " + kEsc + "0m");
    EXPECT_EQ(ColourRow(row, ColourDepth::CUBE_256), Cube(16) + "    " + Cube(229) + "    " + kEsc +
                                                         "49m  " + Cube(16) + "  " + kEsc + "0m");
}

TEST(ColourRows, RunsAreOfTheColourShown) {
    // 20 and 20.5 differ in 24 bits but are the same cube colour.
    const Grid row = Row({20, 20.5f, 20});
    // 0.5 / 17 * 63 is 1.85, which rounds to step 2.
    const Rgb near = PaletteColour(2.0f / 63);  // 0.5 of 17 degrees is nearest to step 2 of 63
    // If both steps had the same 24-bit colour, the comparison of the two depths below would show
    // nothing.
    ASSERT_NE(near, PaletteColour(0));
    EXPECT_EQ(ColourRow(row, ColourDepth::TRUE_COLOUR),
              TrueColour(0, 0, 4) + "  " + TrueColour(near.r, near.g, near.b) + "  " +
                  TrueColour(0, 0, 4) + "  " + kEsc + "0m");
    // Six spaces after one sequence: runs are compared by the cube index that is written, not by
    // the 24-bit colour behind it.
    EXPECT_EQ(ColourRow(row, ColourDepth::CUBE_256), Cube(16) + "      " + kEsc + "0m");
}

// 64 colours leave 63 intervals, each 17 / 63 or about 0.27 degrees wide. A reading takes the
// nearest colour, so the change falls halfway between two steps, and readings outside the range
// take the colour at its nearer end.
TEST(ColourRows, PaletteInSixtyFourSteps) {
    const Range range{20, 37};
    const float step = 17.0f / 63;
    EXPECT_EQ(CellColour(20, range), PaletteColour(0));
    EXPECT_EQ(CellColour(20 + 0.49f * step, range), PaletteColour(0)) << "nearer the first step";
    EXPECT_EQ(CellColour(20 + 0.51f * step, range), PaletteColour(1.0f / 63));
    EXPECT_EQ(CellColour(20 + 10 * step, range), PaletteColour(10.0f / 63));
    EXPECT_EQ(CellColour(-100, range), PaletteColour(0));
    EXPECT_EQ(CellColour(37, range), PaletteColour(1));
    EXPECT_EQ(CellColour(1000, range), PaletteColour(1));
    // NaN has no place in the range, so it gives no colour instead of being held to an end.
    EXPECT_FALSE(CellColour(NAN, range));
}

// A row starts on the terminal's own background, so leading blanks need no sequence, and a row
// that never sets a colour needs no closing reset either.
TEST(ColourRows, BlankCellsNeedNoSequence) {
    EXPECT_EQ(ColourRow(Row({NAN, NAN}), ColourDepth::TRUE_COLOUR), "    ");
    EXPECT_EQ(ColourRow(Row({NAN, 37}), ColourDepth::TRUE_COLOUR),
              "  " + TrueColour(252, 255, 164) + "  " + kEsc + "0m");
    // Once a colour is set, a blank must switch it off with 49. The closing reset still follows,
    // although the background is already the default.
    EXPECT_EQ(ColourRow(Row({37, NAN}), ColourDepth::CUBE_256),
              Cube(229) + "  " + kEsc + "49m  " + kEsc + "0m");
}

// 0 and 10 now get the colours that 20 and 37 get by default, and -3 and 12 are held to those
// ends.
TEST(ColourRows, RangeSetsTheEnds) {
    const Range range{0, 10};
    EXPECT_EQ(ColourRow(Row({0, 10, -3, 12}), ColourDepth::TRUE_COLOUR, range),
              TrueColour(0, 0, 4) + "  " + TrueColour(252, 255, 164) + "  " + TrueColour(0, 0, 4) +
                  "  " + TrueColour(252, 255, 164) + "  " + kEsc + "0m");
}

TEST(ColourRows, NearestCubeColour) {
    struct Case {
        Rgb colour;
        int index;
    };
    // The cube's levels are 0, 95, 135, 175, 215 and 255, and the index is 16 + 36r + 6g + b. For
    // 47, 48, 114 the nearest levels are 0, 1 and 1, which gives 23. In 115, 154, 155 the first
    // and last lie exactly between two levels and go to the upper one: 16 + 72 + 12 + 3 = 103.
    const Case cases[] = {
        {{0, 0, 0}, 16},     {{255, 255, 255}, 231}, {{95, 135, 175}, 67},
        {{47, 48, 114}, 23}, {{115, 154, 155}, 103}, {{252, 255, 164}, 229},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CubeIndex(c.colour), c.index)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
    }
}

TEST(ColourChoice, AutoOnlyLiveOnAColourTerminalWithoutNoColor) {
    struct Case {
        ColourMode mode;
        bool live;
        int colours;
        const char* noColour;
        bool wanted;
    };
    // Under AUTO 8 colours are enough but 2 are not, and an empty NO_COLOR counts as not set.
    // ALWAYS and NEVER decide alone, whatever the other three say.
    const Case cases[] = {
        {ColourMode::AUTO, true, 256, nullptr, true},
        {ColourMode::AUTO, true, 8, nullptr, true},
        {ColourMode::AUTO, true, 2, nullptr, false},
        {ColourMode::AUTO, true, -1, nullptr, false},
        {ColourMode::AUTO, false, 256, nullptr, false},
        {ColourMode::AUTO, true, 256, "1", false},
        {ColourMode::AUTO, true, 256, "", true},
        {ColourMode::ALWAYS, false, -1, "1", true},
        {ColourMode::ALWAYS, true, 256, "1", true},
        {ColourMode::NEVER, true, 256, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WantsColour(c.mode, c.live, c.colours, c.noColour), c.wanted)
            << static_cast<int>(c.mode) << " live " << c.live << " colours " << c.colours
            << " NO_COLOR " << (c.noColour ? c.noColour : "(unset)");
    }
}

// The match is exact and heeds case, so "TRUECOLOR" gets the 256 colours, as does a null pointer.
TEST(ColourChoice, TwentyFourBitsOnlyWhereColortermSaysSo) {
    EXPECT_EQ(DepthFor("truecolor"), ColourDepth::TRUE_COLOUR);
    EXPECT_EQ(DepthFor("24bit"), ColourDepth::TRUE_COLOUR);
    for (const char* other : {"", "256", "yes", "TRUECOLOR"}) {
        EXPECT_EQ(DepthFor(other), ColourDepth::CUBE_256) << other;
    }
    EXPECT_EQ(DepthFor(nullptr), ColourDepth::CUBE_256);
}

TEST(ColourChoice, EnvironmentIsRead) {
    ViewerOptions live;
    live.live = true;
    {
        // The inner block ends this pair before the next pair for the same variables begins, so
        // the two never overlap.
        Environment noColour("NO_COLOR", "1"), colourTerm("COLORTERM", "truecolor");
        EXPECT_FALSE(CellLookOf(live, 256).colour);
        // ALWAYS overrides the NO_COLOR that has just switched colour off, while the depth still
        // comes from COLORTERM.
        live.colour = ColourMode::ALWAYS;
        const CellLook look = CellLookOf(live, 256);
        EXPECT_TRUE(look.colour);
        EXPECT_EQ(look.depth, ColourDepth::TRUE_COLOUR);
    }
    Environment noColour("NO_COLOR", nullptr), colourTerm("COLORTERM", nullptr);
    live.colour = ColourMode::AUTO;
    const CellLook look = CellLookOf(live, 256);
    EXPECT_TRUE(look.colour);
    EXPECT_EQ(look.depth, ColourDepth::CUBE_256);
}

TEST(ColourLegend, BarFromEndToEnd) {
    const std::string legend = ColourLegend(Range{20, 37}, ColourDepth::TRUE_COLOUR);
    // rfind from position 0 can match only at the start, so this asks whether the legend begins
    // so.
    EXPECT_EQ(legend.rfind("20.0 " + kEsc + "48;2;", 0), 0u) << legend;
    const std::string end = kEsc + "0m 37.0  blank = no reading";
    // Without this check a shorter legend would wrap the subtraction below round, and substr would
    // throw.
    ASSERT_GE(legend.size(), end.size());
    EXPECT_EQ(legend.substr(legend.size() - end.size()), end) << legend;
    // Counts background sequences, not spaces: the bar must set a colour 16 times between its two
    // numbers.
    size_t cells = 0;
    for (size_t at = legend.find(kEsc + "48;2;"); at != std::string::npos;
         at = legend.find(kEsc + "48;2;", at + 1)) {
        ++cells;
    }
    EXPECT_EQ(cells, 16u);
}

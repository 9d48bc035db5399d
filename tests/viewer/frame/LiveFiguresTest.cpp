// The figures of the live view's status line and its colour scale, on frames whose answers are
// known.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/Frames.hpp"
#include "viewer/frame/FrameRange.hpp"
#include "viewer/frame/FrameStats.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/frame/RateMeter.hpp"
#include "viewer/live/StatusLine.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;

namespace {

// The cells are given row by row, and there must be rows * columns of them.
Grid SmallGrid(size_t rows, size_t columns, std::vector<float> cells) {
    Grid grid;
    grid.rows = rows;
    grid.columns = columns;
    grid.cells = std::move(cells);
    return grid;
}

std::vector<float> KnownReadings() {
    return ParseReply(testing_support::KnownReply());
}

}  // namespace

TEST(FrameStats, FiguresOfKnownFrames) {
    struct Case {
        const char* name;
        Grid grid;
        size_t count;
        float min, max;
        double mean;
        size_t row, column;
    };
    // In the NaN case four numbers remain, -5, 3, 3 and 1, with the sum 2 and so the mean 0.5. The
    // 3 stands at (0, 2) and at (1, 1); the first in row order is reported. The short reply leaves
    // the other 765 cells blank, and they must not count either.
    const Case cases[] = {
        // Six values, 128 times each; the first 40 is row 0, column 5.
        {"known frame", Arrange(KnownReadings(), Flip::NONE, Rotation::R0), 768, 10, 40, 27.75, 0,
         5},
        // Mirrored, the first 40 of row 0 is the one that was in column 29.
        {"known frame mirrored", Arrange(KnownReadings(), Flip::H, Rotation::R0), 768, 10, 40,
         27.75, 0, 2},
        // Turned a quarter back, row 0 is the sensor's last column: its first 40 is at column 4.
        {"known frame turned", Arrange(KnownReadings(), Flip::NONE, Rotation::R270), 768, 10, 40,
         27.75, 0, 4},
        {"NaN left out, first maximum wins", SmallGrid(2, 3, {NAN, -5, 3, NAN, 3, 1}), 4, -5, 3,
         0.5, 0, 2},
        {"a short reply", Arrange({21, 36.5f, 19.8f}, Flip::NONE, Rotation::R0), 3, 19.8f, 36.5f,
         (21.0 + 36.5f + 19.8f) / 3, 0, 1},
    };
    for (const Case& c : cases) {
        const FrameStats stats = StatsOf(c.grid);
        EXPECT_EQ(stats.count, c.count) << c.name;
        EXPECT_EQ(stats.min, c.min) << c.name;
        EXPECT_EQ(stats.max, c.max) << c.name;
        // The mean is computed, so it gets a tolerance; minimum and maximum are values taken from
        // the cells and must match exactly.
        EXPECT_NEAR(stats.mean, c.mean, 1e-9) << c.name;
        EXPECT_EQ(stats.hottestRow, c.row) << c.name;
        EXPECT_EQ(stats.hottestColumn, c.column) << c.name;
    }
}

TEST(FrameStats, NoReadingsNoFigures) {
    const FrameStats stats = StatsOf(Arrange({}, Flip::NONE, Rotation::R0));
    EXPECT_EQ(stats.count, 0u);
    EXPECT_EQ(StatusLine(stats, StatusFacts{3, 7.5, 1}), "frame 3  7.5 fps  no readings  bad 1");
}

TEST(StatusLine, SaysTheFiguresWithOneDecimal) {
    FrameStats stats;
    stats.count = 768;
    stats.min = 19.8f;
    stats.max = 36.5f;
    stats.mean = 24.3;
    stats.hottestRow = 11;
    stats.hottestColumn = 14;
    EXPECT_EQ(StatusLine(stats, StatusFacts{120, 7.93, 0}),
              "frame 120  7.9 fps  min 19.8  max 36.5 (r11 c14)  mean 24.3  bad 0");
    // The flip, the rotation and the pause appear at the end of the line only when they are set;
    // the line above, which leaves them out, stops after the bad count.
    const StatusFacts turned{5, 10, 2, Flip::HV, Rotation::R270, true};
    EXPECT_EQ(StatusLine(stats, turned),
              "frame 5  10.0 fps  min 19.8  max 36.5 (r11 c14)  mean 24.3  bad 2  flip hv  "
              "rotate 270  paused");
    // Rounding to one decimal shows in the mean, where 27.75 becomes 27.8.
    const FrameStats known = StatsOf(Arrange(KnownReadings(), Flip::NONE, Rotation::R0));
    EXPECT_EQ(StatusLine(known, StatusFacts{1, 0, 0}),
              "frame 1  0.0 fps  min 10.0  max 40.0 (r0 c5)  mean 27.8  bad 0");
}

TEST(StatusLine, HugeValuesAreShownBriefly) {
    // The form is chosen for each figure by itself: 999999.9 still has its one decimal, 1e6 is
    // already written with an exponent, and the mean 5.0 beside a large maximum stays plain.
    const struct {
        float min, max;
        double mean;
        const char* figures;
    } cases[] = {
        {-273.1f, 999999.9f, 5, "min -273.1  max 999999.9 (r0 c0)  mean 5.0"},
        {3.4e38f, 3.4e38f, 3.4e38, "min 3.4e+38  max 3.4e+38 (r0 c0)  mean 3.4e+38"},
        {-3.4e38f, 1e6f, -1.7e38, "min -3.4e+38  max 1e+06 (r0 c0)  mean -1.7e+38"},
    };
    for (const auto& c : cases) {
        FrameStats stats;
        stats.count = 2;
        stats.min = c.min;
        stats.max = c.max;
        stats.mean = c.mean;
        EXPECT_EQ(StatusLine(stats, StatusFacts{1, 0, 0}),
                  std::string("frame 1  0.0 fps  ") + c.figures + "  bad 0");
    }
}

// The four shades divide the span from 20 to 37, and neighbouring bands print the same bound.
TEST(StatusLine, LegendNamesEachShadesBand) {
    EXPECT_EQ(GlyphLegend(),
              "\u2591 20\u201325 \u2592 25\u201329 \u2593 29\u201333 \u2588 33\u201337  blank = "
              "outside");
}

TEST(RateMeter, FramesPerSecondOfTheLastTwoSeconds) {
    RateMeter meter;
    // The test hands the meter its times, so it needs no waiting and gives the same result on a
    // slow machine.
    const RateMeter::Clock::time_point start{};
    EXPECT_EQ(meter.PerSecond(), 0);
    meter.Add(start);
    EXPECT_EQ(meter.PerSecond(), 0) << "one frame has no rate";
    for (int i = 1; i <= 30; ++i)
        meter.Add(start + i * 100ms);
    // In the last two seconds there are 20 gaps of 100 ms, so 20 / 2 s = 10.
    EXPECT_NEAR(meter.PerSecond(), 10.0, 1e-9);
    // Slower now: after two seconds at 4 a second, the old pace is forgotten.
    for (int i = 1; i <= 9; ++i)
        meter.Add(start + 3s + i * 250ms);
    // These nine frames run from 3.25 s to 5.25 s: 8 gaps in 2 s make 4. A frame of the fast run
    // still counted, such as the one at 2.9 s, would raise the rate.
    EXPECT_NEAR(meter.PerSecond(), 4.0, 1e-9);
}

TEST(FrameRange, FixedStaysAutomaticFollowsSmoothly) {
    const FrameRange::Clock::time_point start{};
    FrameStats warm;
    warm.count = 768;
    warm.min = 22;
    warm.max = 34;
    FrameRange fixed(Range{20, 37}, false);
    EXPECT_EQ(fixed.For(warm, start).min, 20);
    EXPECT_EQ(fixed.For(warm, start).max, 37);

    // The range given here does not hold back the first frame: the scale goes straight from 20 to
    // 37 over to 22 to 34, without smoothing.
    FrameRange automatic(Range{20, 37}, true);
    Range range = automatic.For(warm, start);
    EXPECT_EQ(range.min, 22) << "the first frame sets the scale";
    EXPECT_EQ(range.max, 34);
    FrameStats hotter = warm;
    hotter.max = 44;
    // The step is 44 - 34 = 10, of which 95 % is 9.5, so the maximum stands near 43.5.
    range = automatic.For(hotter, start + 2s);
    EXPECT_NEAR(range.max, 34 + 10 * 0.95, 0.01) << "95 % of a step after two seconds";
    EXPECT_EQ(range.min, 22);
    // How far the scale moves depends on the time since the last frame: 40 ms close only a part of
    // the remaining 0.5.
    range = automatic.For(hotter, start + 2s + 40ms);
    EXPECT_GT(range.max, 43.5f);
    EXPECT_LT(range.max, 44.0f) << "a frame soon after moves it only a little";

    FrameStats none;
    const Range kept = automatic.For(none, start + 3s);
    EXPECT_EQ(kept.max, range.max) << "a frame without readings leaves the scale";
}

// Equal ends are spread by half a degree to each side of their middle, 25 - 0.5 and 25 + 0.5; a
// span of 10 is already wide enough and passes unchanged.
TEST(FrameRange, NeverNarrowerThanOneDegree) {
    const Range flat = RangeAround(25, 25);
    EXPECT_EQ(flat.min, 24.5f);
    EXPECT_EQ(flat.max, 25.5f);
    const Range wide = RangeAround(20, 30);
    EXPECT_EQ(wide.min, 20);
    EXPECT_EQ(wide.max, 30);
}

// The figures of a frame and of the frames so far (the live view's status line and its colour
// scale show them), on frames whose answers are known.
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

TEST(RateMeter, FramesPerSecondOfTheLastTwoSeconds) {
    RateMeter meter;
    const RateMeter::Clock::time_point start{};
    EXPECT_EQ(meter.PerSecond(), 0);
    meter.Add(start);
    EXPECT_EQ(meter.PerSecond(), 0) << "one frame has no rate";
    for (int i = 1; i <= 30; ++i)
        meter.Add(start + i * 100ms);
    EXPECT_NEAR(meter.PerSecond(), 10.0, 1e-9);
    // Slower now: after two seconds at 4 a second, the old pace is forgotten.
    for (int i = 1; i <= 9; ++i)
        meter.Add(start + 3s + i * 250ms);
    EXPECT_NEAR(meter.PerSecond(), 4.0, 1e-9);
}

// A sensor gone quiet: the rate holds through a late frame, then falls, to 0 two seconds on.
TEST(RateMeter, TheRateFallsWhenFramesStop) {
    RateMeter meter;
    const RateMeter::Clock::time_point start{};
    for (int i = 0; i <= 30; ++i)
        meter.Add(start + i * 100ms);
    const RateMeter::Clock::time_point last = start + 3s;
    EXPECT_NEAR(meter.PerSecondAt(last + 150ms), 10.0, 1e-9) << "a frame late";
    const double second = meter.PerSecondAt(last + 1s);
    EXPECT_LT(second, 6.0);
    EXPECT_GT(second, 4.0);
    EXPECT_LT(meter.PerSecondAt(last + 1900ms), second);
    EXPECT_EQ(meter.PerSecondAt(last + 2s), 0);
    EXPECT_EQ(meter.PerSecondAt(last + 300s), 0);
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

    FrameRange automatic(Range{20, 37}, true);
    Range range = automatic.For(warm, start);
    EXPECT_EQ(range.min, 22) << "the first frame sets the scale";
    EXPECT_EQ(range.max, 34);
    FrameStats hotter = warm;
    hotter.max = 44;
    range = automatic.For(hotter, start + 2s);
    EXPECT_NEAR(range.max, 34 + 10 * 0.95, 0.01) << "95 % of a step after two seconds";
    EXPECT_EQ(range.min, 22);
    range = automatic.For(hotter, start + 2s + 40ms);
    EXPECT_GT(range.max, 43.5f);
    EXPECT_LT(range.max, 44.0f) << "a frame soon after moves it only a little";

    FrameStats none;
    const Range kept = automatic.For(none, start + 3s);
    EXPECT_EQ(kept.max, range.max) << "a frame without readings leaves the scale";
}

TEST(FrameRange, NeverNarrowerThanOneDegree) {
    const Range flat = RangeAround(25, 25);
    EXPECT_EQ(flat.min, 24.5f);
    EXPECT_EQ(flat.max, 25.5f);
    const Range wide = RangeAround(20, 30);
    EXPECT_EQ(wide.min, 20);
    EXPECT_EQ(wide.max, 30);
}

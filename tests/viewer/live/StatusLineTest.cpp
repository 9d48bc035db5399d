// The live view's status line, on figures whose text is known.
#include <gtest/gtest.h>

#include "tests/support/Frames.hpp"
#include "viewer/frame/FrameStats.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/live/StatusLine.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

// Compares whole lines rather than parts, so a change in spacing, field order or rounding fails
// here. Figures are either set by hand or taken from a known reply through parsing, arranging and
// StatsOf; the tests share no state.
TEST(StatusLine, SaysTheFiguresWithOneDecimal) {
    FrameStats stats;
    stats.count = 768;
    stats.min = 19.8f;
    stats.max = 36.5f;
    stats.mean = 24.3;
    stats.hottestRow = 11;
    stats.hottestColumn = 14;
    // 7.93 is rounded to 7.9. The bad count stands even at 0, while flip, rotation and pause add
    // words only when set, as the next case shows.
    EXPECT_EQ(StatusLine(stats, StatusFacts{120, 7.93, 0}),
              "frame 120  7.9 fps  min 19.8  max 36.5 (r11 c14)  mean 24.3  bad 0");
    const StatusFacts turned{5, 10, 2, Flip::HV, Rotation::R270, true};
    EXPECT_EQ(StatusLine(stats, turned),
              "frame 5  10.0 fps  min 19.8  max 36.5 (r11 c14)  mean 24.3  bad 2  flip hv  "
              "rotate 270  paused");
    const FrameStats known =
        StatsOf(Arrange(ParseReply(testing_support::KnownReply()), Flip::NONE, Rotation::R0));
    EXPECT_EQ(StatusLine(known, StatusFacts{1, 0, 0}),
              "frame 1  0.0 fps  min 10.0  max 40.0 (r0 c5)  mean 27.8  bad 0");
}

TEST(StatusLine, HugeValuesAreShownBriefly) {
    // The short form depends on size: 999999.9 keeps its decimal, but 1e6 becomes 1e+06. Written
    // out, 3.4e38 would take 39 digits before the point.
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
        // The hottest place is left unset, hence r0 c0 in each expected text.
        FrameStats stats;
        stats.count = 2;
        stats.min = c.min;
        stats.max = c.max;
        stats.mean = c.mean;
        EXPECT_EQ(StatusLine(stats, StatusFacts{1, 0, 0}),
                  std::string("frame 1  0.0 fps  ") + c.figures + "  bad 0");
    }
}

TEST(StatusLine, LegendNamesEachShadesBand) {
    EXPECT_EQ(GlyphLegend(),
              "\u2591 20\u201325 \u2592 25\u201329 \u2593 29\u201333 \u2588 33\u201337  blank = "
              "outside");
}

// The words of the display's options: the flip, the rotation, the colour mode and the range.
#include <gtest/gtest.h>

#include "app/DisplayChoices.hpp"

using namespace vz::heatmap;

// A parsed word compares equal to its enumerator and a refused one tests as false, so a bad word
// cannot pass for a default.
TEST(DisplayChoices, WordsAreReadExactly) {
    EXPECT_EQ(ParseFlip("none"), Flip::NONE);
    EXPECT_EQ(ParseFlip("h"), Flip::H);
    EXPECT_EQ(ParseFlip("v"), Flip::V);
    EXPECT_EQ(ParseFlip("hv"), Flip::HV);
    EXPECT_EQ(ParseRotation("0"), Rotation::R0);
    EXPECT_EQ(ParseRotation("90"), Rotation::R90);
    EXPECT_EQ(ParseRotation("180"), Rotation::R180);
    EXPECT_EQ(ParseRotation("270"), Rotation::R270);
    EXPECT_EQ(ParseColourMode("auto"), ColourMode::AUTO);
    EXPECT_EQ(ParseColourMode("always"), ColourMode::ALWAYS);
    EXPECT_EQ(ParseColourMode("never"), ColourMode::NEVER);
    for (const char* bad : {"", "H", "vh", " h", "x"})
        EXPECT_FALSE(ParseFlip(bad)) << bad;
    // 45 and 360 are angles but not among the four accepted, and -90 is not taken as 270.
    for (const char* bad : {"", "45", "360", "-90", "090", "90 "})
        EXPECT_FALSE(ParseRotation(bad)) << bad;
    for (const char* bad : {"", "yes", "Always", "color"})
        EXPECT_FALSE(ParseColourMode(bad)) << bad;
}

TEST(DisplayChoices, RangeIsMinBelowMaxOrAuto) {
    const auto range = ParseRange("-5.5:40");
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->automatic);
    // -5.5 and 40 are exact in binary, so plain equality is enough.
    EXPECT_EQ(range->range.min, -5.5f);
    EXPECT_EQ(range->range.max, 40.0f);
    const auto automatic = ParseRange("auto");
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->automatic);
    // Near 20, neighbouring floats lie about 0.000002 apart, so 20.00000001 becomes 20 and the
    // minimum is no longer below the maximum.
    for (const char* bad : {"", "20", "37:20", "20:20", "20:20.00000001", "a:b", "20:", ":37",
                            "20:37:40", "1e39:1e40", "nan:1", " 20:37", "Auto"}) {
        EXPECT_FALSE(ParseRange(bad)) << bad;
    }
}

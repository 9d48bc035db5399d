// The live view's pieces that need no terminal: how a frame is put on the screen in place, the
// keys, the terminfo strings and the words of the drawing options.
#include <gtest/gtest.h>

#include "DisplayChoices.hpp"
#include "Keys.hpp"
#include "Screen.hpp"
#include "Terminfo.hpp"

namespace {

// Readable markers stand in for the escape sequences, so the expected strings show which control
// is sent and where.
TerminalCapabilities Controls() {
    TerminalCapabilities caps;
    caps.home = "<home>";
    caps.clearLineEnd = "<el>";
    caps.clearBelow = "<ed>";
    return caps;
}

std::string Composed(const std::vector<std::string>& lines, TerminalSize size) {
    std::string out;
    ComposeScreen(out, lines, size, Controls());
    return out;
}

// The number of cells is handed back only when the caller passes a place for it.
std::string Clipped(const std::string& line, size_t columns, size_t* cells = nullptr) {
    std::string out;
    const size_t appended = AppendClipped(out, line, columns);
    if (cells) *cells = appended;
    return out;
}

}  // namespace

TEST(Screen, HomeThenEachLineOverTheOldThenTheRestCleared) {
    EXPECT_EQ(Composed({"ab", "c"}, TerminalSize{}), "<home>ab<el>\r\nc<el><ed>");
    // The size is given as rows, then columns. Two short lines fit in 10 by 80, so the result
    // equals that of the default size.
    EXPECT_EQ(Composed({"ab", "c"}, TerminalSize{10, 80}), "<home>ab<el>\r\nc<el><ed>");
}

TEST(Screen, NothingIsDrawnPastTheEdges) {
    // Two rows: the third line is left out, and nothing below needs clearing.
    EXPECT_EQ(Composed({"abcd", "ef", "gh"}, TerminalSize{2, 3}), "<home>abc\r\nef<el>");
    // A line as wide as the screen is not cleared after (that would take its last cell); the
    // rest of the screen is cleared from the next line on.
    EXPECT_EQ(Composed({"ab", "cde"}, TerminalSize{5, 3}), "<home>ab<el>\r\ncde\r\n<ed>");
}

TEST(Screen, ClippingCountsCharactersAndKeepsSequences) {
    size_t cells = 0;
    // Each block character takes three bytes in UTF-8 but one cell, so the cut must fall after six
    // bytes, not two.
    EXPECT_EQ(Clipped("\u2591\u2592\u2593\u2588", 2, &cells), "\u2591\u2592");
    EXPECT_EQ(cells, 2u);
    const std::string row = "\x1b[48;2;1;2;3m  \x1b[48;5;16m  \x1b[0m";
    // Two cells come from the first pair of blanks and one from the second. The closing reset lies
    // past the cut but is kept, so the colour does not run on.
    EXPECT_EQ(Clipped(row, 3, &cells), "\x1b[48;2;1;2;3m  \x1b[48;5;16m \x1b[0m");
    EXPECT_EQ(cells, 3u);
    // A width of 0 means no limit: the whole row comes back, with its four cells.
    EXPECT_EQ(Clipped(row, 0, &cells), row);
    EXPECT_EQ(cells, 4u);
    EXPECT_EQ(Clipped("frame 1", 5), "frame");
}

TEST(Keys, EachKeyDoesItsOneThing) {
    ViewState state;
    // Apply changes the state in place, so the keys add up: two presses of m end at Flip::V and
    // one r gives R90.
    for (char typed : std::string("mmr")) {
        if (auto key = KeyFor(typed)) Apply(*key, state);
    }
    EXPECT_EQ(state.flip, Flip::V);
    EXPECT_EQ(state.rotation, Rotation::R90);
    EXPECT_FALSE(state.paused);
    Apply(*KeyFor(' '), state);
    EXPECT_TRUE(state.paused);
    Apply(*KeyFor(' '), state);
    EXPECT_FALSE(state.paused);
    EXPECT_FALSE(state.quit);
    Apply(*KeyFor('Q'), state);
    EXPECT_TRUE(state.quit);
    // Escape, [ and A are what a terminal commonly sends for the up arrow. Read one character at a
    // time, none of them may act as a key.
    for (char other : std::string("x\x1b[A\n0")) {
        EXPECT_FALSE(KeyFor(other)) << int(other);
    }
}

TEST(Terminfo, PaddingIsTakenOut) {
    EXPECT_EQ(WithoutPadding("\x1b[?1049h"), "\x1b[?1049h");
    EXPECT_EQ(WithoutPadding("\x1b[H\x1b[2J$<50>"), "\x1b[H\x1b[2J");
    // A complete padding mark goes, whatever its flags, while a "$<" that is never closed stays as
    // ordinary text.
    EXPECT_EQ(WithoutPadding("a$<5*/>b$<"), "ab$<");
}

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
    // Case, order and spaces all count: "hv" is a word but "vh" is not.
    for (const char* bad : {"", "H", "vh", " h", "x"})
        EXPECT_FALSE(ParseFlip(bad)) << bad;
    // "090" and "90 " would pass as numbers, so the words must be matched as text.
    for (const char* bad : {"", "45", "360", "-90", "090", "90 "})
        EXPECT_FALSE(ParseRotation(bad)) << bad;
    for (const char* bad : {"", "yes", "Always", "color"})
        EXPECT_FALSE(ParseColourMode(bad)) << bad;
}

TEST(DisplayChoices, RangeIsMinBelowMaxOrAuto) {
    const auto range = ParseRange("-5.5:40");
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->automatic);
    EXPECT_EQ(range->range.min, -5.5f);
    EXPECT_EQ(range->range.max, 40.0f);
    const auto automatic = ParseRange("auto");
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->automatic);
    // The bounds must differ as floats: 20.00000001 rounds to 20, so that range is empty. 1e39 is
    // beyond the largest float, about 3.4e38, and nan is not below anything.
    for (const char* bad : {"", "20", "37:20", "20:20", "20:20.00000001", "a:b", "20:", ":37",
                            "20:37:40", "1e39:1e40", "nan:1", " 20:37", "Auto"}) {
        EXPECT_FALSE(ParseRange(bad)) << bad;
    }
}

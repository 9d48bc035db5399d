/*
 * Checks the drawing of a frame in shade characters, from the glyph of one reading up to the text
 * of a whole reply. Frames go into a string buffer that also counts flushes, so a test sees both
 * what was written and how often it was pushed out. Rows are 32 cells wide, and drawing stops
 * after 24 of them. The last tests start from reply text, which is cut, split and converted before
 * the same glyphs are drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "tests/support/Lines.hpp"
#include "tests/support/PollLoop.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

using namespace vz::heatmap;
using testing_support::DrawReply;

namespace {

const std::string kBlank = " ", kLight = "\u2591", kMedium = "\u2592", kDark = "\u2593",
                  kFull = "\u2588";

// Keeps what is written and counts the flushes.
class RecordingBuffer : public std::stringbuf {
public:
    int flushes = 0;

protected:
    // Flushing an ostream ends here through pubsync. Returning 0 reports success; -1 would set the
    // stream's badbit and stop later output.
    int sync() override {
        ++flushes;
        return 0;
    }
};

struct Drawn {
    std::string text;
    int flushes;
};

Drawn Draw(const std::vector<float>& readings) {
    RecordingBuffer buffer;
    std::ostream out(&buffer);
    DrawFrame(readings, out);
    return {buffer.str(), buffer.flushes};
}

// A shade glyph is three bytes in UTF-8, so the string constructor that repeats one char cannot
// build these rows.
std::string Repeat(const std::string& glyph, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += glyph;
    return text;
}

}  // namespace

TEST(ShadeGlyphs, BandsAreTestedOnTheFloat) {
    struct Case {
        float reading;
        const std::string& glyph;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each band includes its lower end and excludes its upper one: 20, 25, 29 and 33 start a new
    // glyph, and 37 is blank again. The largest float below 37 must still be full, which it would
    // not be if readings were rounded before the test.
    const Case cases[] = {
        {19.99f, kBlank},   {20.0f, kLight},
        {24.99f, kLight},   {25.0f, kMedium},
        {28.99f, kMedium},  {29.0f, kDark},
        {32.99f, kDark},    {33.0f, kFull},
        {36.99f, kFull},    {std::nextafter(37.0f, 0.0f), kFull},
        {37.0f, kBlank},    {0.0f, kBlank},
        {-20.0f, kBlank},   {nan, kBlank},
        {INFINITY, kBlank}, {-INFINITY, kBlank},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphFor(c.reading), c.glyph) << c.reading;
    }
}

TEST(ShadeGlyphs, OnlyCompleteRowsEndAndFlush) {
    struct Case {
        size_t readings;
        size_t lines, openCells;
    };
    // 767 readings are 23 rows of 32 and 31 cells over, and that open row gets neither a line end
    // nor a flush. 800 would fill 25 rows, but only 24 are drawn.
    const Case cases[] = {{0, 0, 0},     {1, 0, 1},    {32, 1, 0},
                          {767, 23, 31}, {768, 24, 0}, {800, 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readings);
        const Drawn drawn = Draw(std::vector<float>(c.readings, 30.0f));
        const std::string row = Repeat(kDark, 32) + "\n";
        EXPECT_EQ(drawn.text, Repeat(row, c.lines) + Repeat(kDark, c.openCells));
        EXPECT_EQ(drawn.flushes, static_cast<int>(c.lines));
    }
}

TEST(ShadeGlyphs, CellsFollowTheRowMajorOrder) {
    std::vector<float> readings(768, 0.0f);
    readings[0] = 21;           // row 0, column 0
    readings[31] = 34;          // row 0, column 31
    readings[5 * 32 + 2] = 26;  // row 5, column 2
    readings[767] = 30;         // row 23, column 31
    readings.push_back(34);     // the 769th is not drawn
    const std::string text = Draw(readings).text;
    const std::vector<std::string> lines = testing_support::Lines(text);
    // Stops the test here on a short text, as the lines are indexed up to 23 below.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], kLight + Repeat(kBlank, 30) + kFull);
    EXPECT_EQ(lines[5], Repeat(kBlank, 2) + kMedium + Repeat(kBlank, 29));
    EXPECT_EQ(lines[23], Repeat(kBlank, 31) + kDark);
    EXPECT_EQ(lines[1], Repeat(kBlank, 32));
}

TEST(DrawReply, CutsTwoCharactersThenSplitsConvertsAndDraws) {
    struct Case {
        std::string reply, drawn;
    };
    // Only a piece closed by a bar counts. The first reply loses "@\n" and keeps its last bar, so
    // all three readings are drawn. 36.999999 is nearer to 37 than to the float below it, so it
    // converts to 37 and is blank.
    const Case cases[] = {
        {"21.5|26.5|30.5|@\n", kLight + kMedium + kDark},
        {"21.5|26.5|@", kLight},           // the cut takes "|@": the last reading is lost
        {"@", ""},                         // one character: nothing is cut, no piece
        {"21|26|@34|", kLight + kMedium},  // what followed "@" stays in the text
        {"36.999999|33|\r\n", kBlank + kFull},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        DrawReply(c.reply, out);
        EXPECT_EQ(out.str(), c.drawn) << c.reply;
    }
}

// The good readings before the "x" are not drawn either: every piece is converted before the first
// glyph is written.
TEST(DrawReply, BadPieceDrawsNothing) {
    std::ostringstream out;
    EXPECT_THROW(DrawReply("30|31|x|32|@\n", out), ReplyError);
    EXPECT_EQ(out.str(), "");
}

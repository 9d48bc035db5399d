/*
 * Checks the whole way from the text of a reply to the shaded rows on the terminal. split and
 * ToReadings are tested first, then GlyphFor, which picks a shade for one reading, then DrawFrame,
 * which lays the glyphs out in rows of 32, and last DrawReply, which does it all in one call. The
 * drawing tests write into string streams and compare the text exactly; one stream also counts its
 * flushes. The tests keep no state between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "tests/support/PollLoop.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/reply/Split.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

using namespace vz::heatmap;
using testing_support::DrawReply;

namespace {

// Each shade is one character on the screen but three bytes in UTF-8, hence strings and not chars.
// The table of bands below refers to these objects instead of copying them.
const std::string kBlank = " ", kLight = "\u2591", kMedium = "\u2592", kDark = "\u2593",
                  kFull = "\u2588";

// Keeps what is written and counts the flushes.
class RecordingBuffer : public std::stringbuf {
public:
    int flushes = 0;

protected:
    // Flushing an ostream ends in this call, so counting here counts the flushes. Returning 0
    // reports success; -1 would put the stream into a bad state.
    int sync() override {
        ++flushes;
        return 0;
    }
};

// What one DrawFrame call left behind: the text, and how often it was flushed.
struct Drawn {
    std::string text;
    int flushes;
};

// The buffer is declared before the stream that writes to it, so it also outlives that stream.
Drawn Draw(const std::vector<float>& readings) {
    RecordingBuffer buffer;
    std::ostream out(&buffer);
    DrawFrame(readings, out);
    return {buffer.str(), buffer.flushes};
}

// The count constructor of std::string repeats a single char, which is not enough for a glyph of
// three bytes.
std::string Repeat(const std::string& glyph, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += glyph;
    return text;
}

}  // namespace

TEST(Split, KeepsOnlyPiecesFollowedByTheDelimiter) {
    struct Case {
        std::string text, delimiter;
        std::vector<std::string> pieces;
    };
    // The last case has a delimiter of two characters. After "b" comes "---": its first two dashes
    // are the delimiter, and the third begins the next piece, "-c".
    const Case cases[] = {
        {"1.5|2.5|3.5|", "|", {"1.5", "2.5", "3.5"}},
        {"1.5|2.5", "|", {"1.5"}},
        {"no delimiter", "|", {}},
        {"", "|", {}},
        {"|", "|", {""}},
        {"||x||", "|", {"", "", "x", ""}},
        {"a--b---c--", "--", {"a", "b", "-c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, c.delimiter), c.pieces) << c.text;
    }
    // An empty delimiter marks no place to cut, so it is refused with an exception.
    EXPECT_THROW(split("a|b|", ""), std::invalid_argument);
}

TEST(Readings, ConvertAsStofDoes) {
    struct Case {
        std::string piece;
        float value;
    };
    // The pieces cover what std::stof accepts beyond plain decimals: white space in front, other
    // text behind, an exponent, hexadecimal, a plus sign and infinity. "36.999999" has no float of
    // its own and rounds to 37.
    const Case cases[] = {
        {"23.45", 23.45f},   {"  \t\n-1.5", -1.5f},    {"30.1\r", 30.1f},
        {"1e3xyz", 1000.0f}, {"0x1p4", 16.0f},         {"+7", 7.0f},
        {"inf", INFINITY},   {"-Infinity", -INFINITY}, {"36.999999", 37.0f},
    };
    for (const Case& c : cases) {
        const std::vector<float> readings = ToReadings({c.piece});
        ASSERT_EQ(readings.size(), 1u);
        EXPECT_EQ(readings[0], c.value) << QuotePiece(c.piece);
    }
    EXPECT_TRUE(std::isnan(ToReadings({"nan"})[0]));
    EXPECT_TRUE(std::isnan(ToReadings({"-NAN(123)"})[0]));
}

// The sensor's plain decimals take faster roads than std::stof, one piece at a time and in place
// in a reply; they must give the same bits.
TEST(Readings, PlainDecimalsMatchStofBitForBit) {
    // The seed is fixed, so repeated runs test the same 100000 random pieces.
    std::mt19937 random(7);
    std::vector<std::string> pieces = {
        "0",          "-0",       "0.",         "-0.000",    "99999999.99999999",
        "00000001.5", "16777217", "0.00000001", "1.00000005"};
    for (int i = 0; i < 100000; ++i) {
        const int whole = std::uniform_int_distribution<int>(1, 8)(random);
        // A value of -1 leaves the point out; 0 writes the point with nothing after it.
        const int fraction = std::uniform_int_distribution<int>(-1, 8)(random);
        std::string piece = random() % 4 == 0 ? "-" : "";
        for (int d = 0; d < whole; ++d)
            piece += static_cast<char>('0' + random() % 10);
        if (fraction >= 0) piece += '.';
        for (int d = 0; d < fraction; ++d)
            piece += static_cast<char>('0' + random() % 10);
        pieces.push_back(piece);
    }
    const std::vector<float> readings = ToReadings(pieces);
    std::string reply;
    for (const std::string& piece : pieces)
        reply += piece + "|";
    // ParseReply drops the last two characters, so two are added that may go. Without them the cut
    // would take the last bar and with it the last reading.
    const std::vector<float> inPlace = ParseReply(reply + "\n@");
    ASSERT_EQ(inPlace.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const float expected = std::stof(pieces[i]);
        // The bytes are compared because == would accept 0 for -0.
        ASSERT_EQ(std::memcmp(&readings[i], &expected, sizeof expected), 0) << pieces[i];
        ASSERT_EQ(std::memcmp(&inPlace[i], &expected, sizeof expected), 0) << pieces[i];
    }
}

TEST(Readings, BadPieceIsNamedByPositionAndQuoted) {
    struct Case {
        std::vector<std::string> pieces;
        std::string message;
    };
    // Position and reason are both part of the message: an empty piece or a lone "-" is not a
    // number, while "1e39" and "1e-50" are numbers too large and too small for a float. In the
    // third case the two good pieces in front still count, so the bad one is reading 3.
    const Case cases[] = {
        {{"1", ""}, "reading 2 of the frame is not a number: \"\""},
        {{"abc"}, "reading 1 of the frame is not a number: \"abc\""},
        {{"1", "2", "-"}, "reading 3 of the frame is not a number: \"-\""},
        {{"1e39"}, "reading 1 of the frame is out of range for a float: \"1e39\""},
        {{"1", "-1e39"}, "reading 2 of the frame is out of range for a float: \"-1e39\""},
        {{"1e-50"}, "reading 1 of the frame is out of range for a float: \"1e-50\""},
        {{"\x01\t\r\n\x7f"}, "reading 1 of the frame is not a number: \"\\x01\\t\\r\\n\\x7f\""},
        {{std::string(50, 'z')},
         "reading 1 of the frame is not a number: \"" + std::string(40, 'z') + "\"..."},
    };
    for (const Case& c : cases) {
        try {
            ToReadings(c.pieces);
            // Reached when ToReadings throws nothing, which would otherwise pass unnoticed.
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const ReplyError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Each band holds its lower bound but not its upper one: light from 20, medium from 25, dark from
// 29, full from 33 up to just below 37. Everything else is blank, NaN and both infinities
// included. nextafter gives the largest float below 37, which must still be full.
TEST(Draw, BandsAreTestedOnTheFloat) {
    struct Case {
        float reading;
        const std::string& glyph;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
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

TEST(Draw, OnlyCompleteRowsEndAndFlush) {
    struct Case {
        size_t readings;
        size_t lines, openCells;
    };
    // 767 readings make 23 rows of 32 and 31 cells of a row left open, which gets no line break
    // and no flush. 800 readings draw no more than the 768 of a full frame.
    const Case cases[] = {{0, 0, 0},     {1, 0, 1},    {32, 1, 0},
                          {767, 23, 31}, {768, 24, 0}, {800, 24, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readings);
        const Drawn drawn = Draw(std::vector<float>(c.readings, 30.0f));
        // A reading of 30 falls in the dark band.
        const std::string row = Repeat(kDark, 32) + "\n";
        EXPECT_EQ(drawn.text, Repeat(row, c.lines) + Repeat(kDark, c.openCells));
        EXPECT_EQ(drawn.flushes, static_cast<int>(c.lines));
    }
}

TEST(Draw, CellsFollowTheRowMajorOrder) {
    // 0 is below the lowest band, so every cell not set below is drawn blank.
    std::vector<float> readings(768, 0.0f);
    readings[0] = 21;           // row 0, column 0
    readings[31] = 34;          // row 0, column 31
    readings[5 * 32 + 2] = 26;  // row 5, column 2
    readings[767] = 30;         // row 23, column 31
    readings.push_back(34);     // the 769th is not drawn
    const std::string text = Draw(readings).text;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The extra reading at the end would show up here as a 25th line.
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
    // In "21|26|@34|" the cut takes "4|", and the "@3" that is left has no bar after it, so it is
    // dropped. In the last case the cut takes the line ending; 36.999999 has become 37 as a float,
    // which lies outside the top band and is drawn blank.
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

// All pieces are converted before the first glyph is written, so the two good readings in front of
// "x" do not appear either.
TEST(DrawReply, BadPieceDrawsNothing) {
    std::ostringstream out;
    EXPECT_THROW(DrawReply("30|31|x|32|@\n", out), ReplyError);
    EXPECT_EQ(out.str(), "");
}

TEST(Readings, QuotedPieceCannotDriveTheTerminal) {
    struct Case {
        std::string piece, quoted;
    };
    const Case cases[] = {
        {"\xc2\x9b"
         "31m",
         "\"\\u009b31m\""},             // C1 control sequence introducer
        {"\xc2\x85x", "\"\\u0085x\""},  // C1 next line
        {"a\xe2\x80\xae"
         "b",
         "\"a\\u202eb\""},  // right-to-left override
        {"\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9", "\"\\u202a\\u2066\\u2069\""},  // embed, isolates
        {"\x9b\x80\xff", "\"\\x9b\\x80\\xff\""},                    // bytes outside any sequence
        {"\xc3\x28", "\"\\xc3(\""},                                 // a lead byte without its tail
        {"\xc0\xaf\xed\xa0\x80", "\"\\xc0\\xaf\\xed\\xa0\\x80\""},  // overlong, surrogate
        {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},           // above U+10FFFF
        {"21.5\xc2\xb0"
         "C \xe2\x96\x91 \xf0\x9f\x94\xa5",
         "\"21.5\xc2\xb0"
         "C \xe2\x96\x91 \xf0\x9f\x94\xa5\""},
        {std::string(39, 'a') + "\xe2\x96\x91" + "b",
         "\"" + std::string(39, 'a') + "\xe2\x96\x91\"..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuotePiece(c.piece), c.quoted);
    }
}

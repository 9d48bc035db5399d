/*
 * Checks the steps that turn the text of a reply into floats, and the errors for text that is no
 * number. split cuts the text into pieces, ToReadings converts them, and a bad piece ends the
 * conversion with a ReplyError that gives its position and quotes it. ParseReply does the work on
 * a whole reply at once and is held against std::stof on the same pieces. QuotePiece is checked
 * for the way it escapes control characters and broken UTF-8. The tests share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/reply/Split.hpp"

using namespace vz::heatmap;

// Text after the last delimiter is dropped, while empty pieces between delimiters are kept. The
// search goes from left to right: in "a--b---c--" the first two of the three dashes end "b", and
// the third starts "-c". An empty delimiter is refused.
TEST(Split, KeepsOnlyPiecesFollowedByTheDelimiter) {
    struct Case {
        std::string text, delimiter;
        std::vector<std::string> pieces;
    };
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
    EXPECT_THROW(split("a|b|", ""), std::invalid_argument);
}

// Leading white space is skipped and whatever follows the number is ignored, so "1e3xyz" is 1000.
// "0x1p4" is hexadecimal, 1 * 2^4 = 16. "36.999999" becomes 37 because floats near 37 lie about
// 0.000004 apart.
TEST(Readings, ConvertAsStofDoes) {
    struct Case {
        std::string piece;
        float value;
    };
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
    // NaN is not equal to itself, so these two cannot stand in the table above.
    EXPECT_TRUE(std::isnan(ToReadings({"nan"})[0]));
    EXPECT_TRUE(std::isnan(ToReadings({"-NAN(123)"})[0]));
}

// The sensor's plain decimals take faster roads than std::stof, one piece at a time and in place
// in a reply; they must give the same bits.
TEST(Readings, PlainDecimalsMatchStofBitForBit) {
    // A fixed seed repeats the same pieces from run to run, so a failure can be found again.
    std::mt19937 random(7);
    // Edge cases: zeros with a sign, the most digits on both sides of the point, and 16777217,
    // which is 2^24 + 1 and has no float of its own.
    std::vector<std::string> pieces = {
        "0",          "-0",       "0.",         "-0.000",    "99999999.99999999",
        "00000001.5", "16777217", "0.00000001", "1.00000005"};
    for (int i = 0; i < 100000; ++i) {
        const int whole = std::uniform_int_distribution<int>(1, 8)(random);
        // -1 stands for no point at all, and 0 for a point with no digits after it, as in "12.".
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
    // The two characters added at the end are the ones the cut removes, so the last piece keeps
    // its bar and is not dropped.
    const std::vector<float> inPlace = ParseReply(reply + "\n@");
    ASSERT_EQ(inPlace.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const float expected = std::stof(pieces[i]);
        // Comparing bytes tells -0 from 0, which == would call equal.
        ASSERT_EQ(std::memcmp(&readings[i], &expected, sizeof expected), 0) << pieces[i];
        ASSERT_EQ(std::memcmp(&inPlace[i], &expected, sizeof expected), 0) << pieces[i];
    }
}

// Positions count from 1. "1e39" is above the largest float, about 3.4e38, and "1e-50" is below
// the smallest one above zero, about 1.4e-45. A long piece is quoted up to 40 characters, with the
// dots after the closing quote.
TEST(Readings, BadPieceIsNamedByPositionAndQuoted) {
    struct Case {
        std::vector<std::string> pieces;
        std::string message;
    };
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
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const ReplyError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(QuotePiece, CannotDriveTheTerminal) {
    struct Case {
        std::string piece, quoted;
    };
    // Some literals are split in two because a hex escape takes every hex digit that follows: in
    // one piece, "\x9b" would swallow the "31" after it. The last case shows that the limit of 40
    // counts characters, not bytes: 39 letters and one three-byte glyph still fit.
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

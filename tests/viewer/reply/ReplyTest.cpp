// ParseReply works on the reply's own bytes; the steps taken by the letter (cut, split into
// strings, convert them) are its reference. Both must agree on every reply, bit for bit, down
// to the message of the first bad piece.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/support/ParseOutcome.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using testing_support::Outcome;
using testing_support::OutcomeOf;
using testing_support::SameBits;

namespace {

// Pieces a sensor, a broken sensor or a noisy line could send.
const std::vector<std::string>& EdgePieces() {
    static const std::vector<std::string> pieces = {
        "",          " 21.5",       "\t-3",        "\n",           " ",       "0x1p4",
        "0X1.8P1",   "inf",         "-Infinity",   "nan",          "NAN(12)", "1e39",
        "-1e39",     "1e-50",       "1e-40",       "abc",          "-",       ".",
        "5.",        ".5",          "+7",          "1e3xyz",       "30.1\r",  {"21\0x", 4},
        "@21",       "123456789",   "1.123456789", "00000000.000", "-0",      "\xc3\x28",
        "36.999999", "99999999.99", "0.00000001",  "-.5",          "1.5.5",   "--1",
        "0x",        "1e",          "infinity!",   "3.4028236e38"};
    return pieces;
}

std::string PlainDecimal(std::mt19937& random) {
    std::string piece = random() % 8 == 0 ? "-" : "";
    for (int d = 0, digits = 1 + static_cast<int>(random() % 8); d < digits; ++d)
        piece += static_cast<char>('0' + random() % 10);
    if (random() % 4 == 0) return piece;
    piece += '.';
    for (int d = 0, digits = static_cast<int>(random() % 9); d < digits; ++d)
        piece += static_cast<char>('0' + random() % 10);
    return piece;
}

std::string Junk(std::mt19937& random) {
    static const std::string alphabet("0123456789.-+eExXpP \t\r\n@aifnINF\0\xff", 34);
    std::string piece;
    for (size_t i = 0, length = random() % 7; i < length; ++i)
        piece += alphabet[random() % alphabet.size()];
    return piece;
}

std::string RandomPiece(std::mt19937& random, bool clean) {
    const unsigned kind = random() % (clean ? 5 : 8);
    if (kind < 4) return PlainDecimal(random);
    if (kind == 4 && clean) return "21.50";
    if (kind < 7) return EdgePieces()[random() % EdgePieces().size()];
    return Junk(random);
}

// Mostly short replies, some with about 768 readings; every ending the cut can meet.
std::string RandomReply(std::mt19937& random) {
    static const char* const endings[] = {"\n@", "@",    "",  "|@",     "@\n",
                                          "x@",  "21.5", "|", "@21|22|"};
    const bool clean = random() % 2 == 0;
    const size_t count = random() % 100 == 0 ? 700 + random() % 150 : random() % 30;
    std::string reply;
    for (size_t i = 0; i < count; ++i)
        reply += RandomPiece(random, clean) + "|";
    return reply + endings[random() % std::size(endings)];
}

}  // namespace

TEST(ParseReply, MatchesTheStepsByTheLetterOnRandomReplies) {
    std::mt19937 random(11);
    size_t parsed = 0, failed = 0;
    for (int i = 0; i < 100000; ++i) {
        const std::string reply = RandomReply(random);
        const Outcome fast = OutcomeOf(ParseReply, reply);
        const Outcome reference = OutcomeOf(ParseReplyBySplit, reply);
        ASSERT_EQ(fast.error, reference.error) << QuotePiece(reply);
        ASSERT_TRUE(SameBits(fast.readings, reference.readings)) << QuotePiece(reply);
        ++(fast.error.empty() ? parsed : failed);
    }
    // Both roads must have been taken often, or the comparison proves little.
    EXPECT_GT(parsed, 30000u);
    EXPECT_GT(failed, 30000u);
}

TEST(ParseReply, KeepsTheCutAndTheDroppedTail) {
    struct Case {
        std::string reply;
        std::vector<float> readings;
    };
    const Case cases[] = {
        {"1.5|2.5|3.5|@\n", {1.5f, 2.5f, 3.5f}},
        {"1.5|2.5|@", {1.5f}},  // the cut takes "|@"
        {"@", {}},              // one character: nothing is cut
        {"", {}},
        {"|@", {}},   // the cut takes everything
        {"x|y", {}},  // "x" is not followed by a bar
        {"7|", {}},   // the cut takes the bar: no piece is followed by one
        {"7||@", {7.0f}},
        {"21|26|@34|", {21.0f, 26.0f}},  // what followed "@" stays in the text
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameBits(ParseReply(c.reply), c.readings)) << QuotePiece(c.reply);
    }
    const std::vector<float> signs = ParseReply("-0|nan|@\n");
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_TRUE(std::signbit(signs[0]));
    EXPECT_TRUE(std::isnan(signs[1]));
}

TEST(ParseReply, NamesTheFirstBadPieceLikeTheSteps) {
    struct Case {
        std::string reply, message;
    };
    const Case cases[] = {
        {"1||2|@\n", "reading 2 of the frame is not a number: \"\""},
        {"1|2|1e39|x|@\n", "reading 3 of the frame is out of range for a float: \"1e39\""},
        {std::string("21\0x|\0|\n@", 9), "reading 2 of the frame is not a number: \"\\x00\""},
        {"@21|22|\n", "reading 1 of the frame is not a number: \"@21\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutcomeOf(ParseReply, c.reply).error, c.message);
        EXPECT_EQ(OutcomeOf(ParseReplyBySplit, c.reply).error, c.message);
    }
}

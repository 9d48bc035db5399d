// Feeds arbitrary bytes through what the viewer does with a reply: the cut, split, conversion
// and drawing. The only failure allowed is the viewer's own report of a bad reading; anything
// drawn must be made of the five glyphs and line ends, at most 24 lines of 32 cells. The
// in-place parse must agree with the steps taken by the letter, bit for bit and message for
// message; the strict parse of --keep-going refuses all that and more, and reads the rest alike.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/ParseOutcome.hpp"
#include "tests/support/PollLoop.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;
using testing_support::DrawReply;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Cells and lines of a drawing; aborts on any byte sequence that is not a glyph or "\n".
void CheckDrawing(const std::string& drawn) {
    size_t cells = 0, lines = 0, cellsInLine = 0;
    for (size_t at = 0; at < drawn.size();) {
        if (drawn[at] == '\n') {
            Require(cellsInLine == 32);
            ++lines;
            cellsInLine = 0;
            ++at;
            continue;
        }
        if (drawn[at] == ' ') {
            ++at;
        } else {
            const std::string glyph = drawn.substr(at, 3);
            Require(glyph == "\u2591" || glyph == "\u2592" || glyph == "\u2593" ||
                    glyph == "\u2588");
            at += 3;
        }
        ++cells;
        ++cellsInLine;
        Require(cellsInLine <= 32);
    }
    Require(lines <= 24 && cells <= 768);
}

void CheckBothParses(const std::string& reply) {
    using testing_support::OutcomeOf;
    const testing_support::Outcome fast = OutcomeOf(ParseReply, reply);
    const testing_support::Outcome reference = OutcomeOf(ParseReplyBySplit, reply);
    Require(fast.error == reference.error);
    Require(testing_support::SameBits(fast.readings, reference.readings));
    // The strict parse of --keep-going refuses more, and otherwise reads the same.
    const testing_support::Outcome strict = OutcomeOf(ParseReplyStrictly, reply);
    Require(fast.error.empty() || !strict.error.empty());
    Require(!strict.error.empty() || testing_support::SameBits(strict.readings, fast.readings));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    CheckBothParses(reply);
    std::ostringstream out;
    try {
        DrawReply(reply, out);
    } catch (const ReplyError&) {
        Require(out.str().empty());  // a bad frame draws nothing
        return 0;
    }
    CheckDrawing(out.str());
    return 0;
}

// The scrolling output as the options build it: the specified drawing by default, the turned
// grid, colour when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/ViewerOptions.hpp"
#include "app/outputs/ScrollDriver.hpp"
#include "tests/support/ColourCodes.hpp"
#include "tests/support/Environment.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/TurnedFrames.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

using namespace vz::heatmap;
using testing_support::Environment;
using testing_support::kEsc;
using testing_support::TrueColour;

namespace {

// Hides the support function's other arguments: the frame is number 1 and is not rotated.
Frame FrameOf(const std::string& reply, Flip flip = Flip::NONE) {
    return testing_support::FrameOf(ParseReply(reply), 1, Rotation::R0, flip);
}

std::string Scrolled(const ViewerOptions& options, const Frame& frame) {
    std::ostringstream out;
    BuildScrollDrawer(options, out)->Write(frame);
    return out.str();
}

// Gives count equal cells and then the end mark. With 767 the reply is one short of the 24 x 32 =
// 768 cells of a full frame.
std::string ShortReply(size_t count) {
    std::string reply;
    for (size_t i = 0; i < count; ++i)
        reply += "22.5|";
    return reply + "\n@";
}

}  // namespace

TEST(ScrollDriver, DefaultIsTheSpecifiedDrawing) {
    // The environment offers true colour, so a plain drawing can only come from the option.
    Environment colourTerm("COLORTERM", "truecolor");
    ViewerOptions options;  // --color auto: no colour outside the live view
    EXPECT_EQ(Scrolled(options, FrameOf(testing_support::KnownReply())),
              testing_support::KnownDrawing());
    options.range = Range{0, 50};  // the range is for colour only
    std::ostringstream expected;
    // DrawFrame gives the reference text for the short frame, which the drawer has to match
    // exactly.
    DrawFrame(ParseReply(ShortReply(767)), expected);
    EXPECT_EQ(Scrolled(options, FrameOf(ShortReply(767))), expected.str());
    EXPECT_NE(expected.str().back(), '\n') << "a short frame leaves its last row open";
}

TEST(ScrollDriver, TurnedFramesAreFullLinesOfTheGrid) {
    ViewerOptions options;
    options.flip = Flip::H;
    std::string mirrored;
    for (const std::string& line : testing_support::MirroredLines(testing_support::KnownLines()))
        mirrored += line + "\n";
    EXPECT_EQ(Scrolled(options, FrameOf(testing_support::KnownReply(), Flip::H)), mirrored);

    // A short reply: its missing cells blank in their place, then mirrored; every line full.
    std::string expected;
    for (size_t row = 0; row < 24; ++row) {
        // 767 cells are 23 rows of 32 and a last row of 31.
        const size_t present = row < 23 ? 32 : 31;
        // The missing cell was the last of its row, so mirroring brings its blank to the front.
        // Full rows get no blank.
        expected += std::string(32 - present, ' ');
        for (size_t i = 0; i < present; ++i)
            expected += "\u2591";
        expected += "\n";
    }
    EXPECT_EQ(Scrolled(options, FrameOf(ShortReply(767), Flip::H)), expected);
}

TEST(ScrollDriver, ColourAlwaysColoursTheScrollingFrames) {
    Environment colourTerm("COLORTERM", "truecolor");
    ViewerOptions options;
    options.colour = ColourMode::ALWAYS;
    // The known frame's six values, each a different colour over 20 to 37.
    const float values[] = {10, 22.5f, 27.25f, 31, 35.75f, 40};
    std::string expected;
    for (int r = 0; r < 24; ++r) {
        for (int c = 0; c < 32; ++c) {
            // Values outside the range take the end colours: 10 gives -10/17, held at 0, and 40
            // gives 20/17, held at 1.
            const float fraction = std::clamp((values[(r + c) % 6] - 20) / 17, 0.0f, 1.0f);
            // The palette is read at 64 steps: 27.25 gives 7.25/17, about 0.426, which times 63 is
            // 26.87 and rounds to step 27.
            const Rgb rgb = PaletteColour(std::round(fraction * 63) / 63);
            expected += TrueColour(rgb.r, rgb.g, rgb.b) + "  ";
        }
        // Each line ends with a colour reset before the line break, so the colour does not run
        // into the next line.
        expected += kEsc + "0m\n";
    }
    EXPECT_EQ(Scrolled(options, FrameOf(testing_support::KnownReply())), expected);
}

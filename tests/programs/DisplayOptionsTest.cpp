// The drawing options through the real programs: each bad value is one line and status 2 with
// nothing opened, and the frames come out turned or coloured as asked.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/TurnedFrames.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LastLines;
using testing_support::PrintedExactly;
using testing_support::Pty;

namespace {

// Runs heatmap and heatmap-demo with drawing options and compares their exact output. One table of
// BadCase entries serves both programs: its messages leave out the program's name and the closing
// hint, which the tests add. For good values DrawnWith plays the sensor on a pseudo-terminal,
// answers one request with a known frame and returns the drawing, which is compared with the known
// lines as they are, mirrored or turned, or searched for colour sequences.
struct BadCase {
    std::vector<std::string> args;
    std::string message;
};

// Letters are case-sensitive ("H" is refused), "-90" has to be taken as a value and not as another
// option, and MIN must be strictly below MAX, so 20:20 fails like 37:20.
const BadCase kBadCases[] = {
    {{"--flip", "x"}, "--flip wants none, h, v or hv, not 'x'"},
    {{"--flip", "H"}, "--flip wants none, h, v or hv, not 'H'"},
    {{"--rotate", "45"}, "--rotate wants 0, 90, 180 or 270, not '45'"},
    {{"--rotate", "-90"}, "--rotate wants 0, 90, 180 or 270, not '-90'"},
    {{"--color", "sometimes"}, "--color wants auto, always or never, not 'sometimes'"},
    {{"--range", "37:20"}, "--range wants MIN:MAX with MIN below MAX, or auto, not '37:20'"},
    {{"--range", "20:20"}, "--range wants MIN:MAX with MIN below MAX, or auto, not '20:20'"},
    {{"--range", "20"}, "--range wants MIN:MAX with MIN below MAX, or auto, not '20'"},
    {{"--range", "a:b"}, "--range wants MIN:MAX with MIN below MAX, or auto, not 'a:b'"},
    // Standard output is a pipe here.
    {{"--live"}, "--live wants standard output to be a terminal"},
    {{"--live", "--color", "always", "--frames", "1"},
     "--live wants standard output to be a terminal"},
};

// The program's drawing of one known frame with extra options, given with env (a list of
// NAME=VALUE) in its environment.
std::string DrawnWith(const std::vector<std::string>& options,
                      const std::vector<std::string>& env = {}) {
    Pty pty;
    pty.Preset(termios2{});
    // env drops the two colour variables the test run may have inherited, so the drawing depends
    // on the arguments alone. The order is what env expects: its own options, then NAME=VALUE
    // settings, then the command.
    std::vector<std::string> argv = {"/usr/bin/env", "-u", "COLORTERM", "-u", "NO_COLOR"};
    argv.insert(argv.end(), env.begin(), env.end());
    argv.insert(argv.end(), {HEATMAP_PATH, "-d", pty.slavePath(), "--frames", "1"});
    argv.insert(argv.end(), options.begin(), options.end());
    ChildProcess heatmap(argv);
    // The program asks for a frame with "@", and the reply is sent after that request has been
    // seen. --frames 1 then lets it exit by itself, which the next check waits for before the
    // output is read.
    EXPECT_EQ(pty.Receive(), "@");
    pty.Send(testing_support::KnownReply());
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    return heatmap.Out();
}

// Ends each line with a newline, the last one too, as the programs print their frames.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

TEST(DisplayOptions, BadValueIsOneLineAndStatusTwoWithNothingOpened) {
    for (const BadCase& c : kBadCases) {
        // A new pseudo-terminal for each case, so a byte seen below can come from this run alone.
        Pty pty;
        std::vector<std::string> argv = {HEATMAP_PATH, "-d", pty.slavePath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess heatmap(argv);
        EXPECT_EQ(heatmap.ExitCode(5s), 2) << c.args[0];
        EXPECT_TRUE(PrintedExactly(heatmap.Err(), "heatmap: " + c.message + " (try --help)\n"));
        EXPECT_TRUE(PrintedExactly(heatmap.Out(), ""));
        // A working run sends "@" here, as DrawnWith shows, so silence means the option was
        // refused before the sensor was asked for anything.
        EXPECT_EQ(pty.Receive(200), "") << c.args[0] << ": the device was asked";
    }
}

TEST(DisplayOptions, TheDemoTakesTheSameOptions) {
    for (const BadCase& c : kBadCases) {
        std::vector<std::string> argv = {HEATMAP_DEMO_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess demo(argv);
        EXPECT_EQ(demo.ExitCode(5s), 2) << c.args[0];
        EXPECT_TRUE(PrintedExactly(demo.Err(), "heatmap-demo: " + c.message + " (try --help)\n"));
        EXPECT_TRUE(PrintedExactly(demo.Out(), ""));
    }
}

TEST(DisplayOptions, HelpNamesThem) {
    for (const char* program : {HEATMAP_PATH, HEATMAP_DEMO_PATH}) {
        ChildProcess help({program, "--help"});
        ASSERT_EQ(help.ExitCode(5s), 0);
        // The help names the default after the equals sign, so changing a default also breaks this
        // test.
        for (const char* option :
             {"--live", "--flip none|h|v|hv=none", "--rotate 0|90|180|270=0",
              "--color auto|always|never=auto", "--range MIN:MAX|auto=20:37"}) {
            EXPECT_NE(help.Out().find(option), std::string::npos) << option << " in\n"
                                                                  << LastLines(help.Out());
        }
    }
}

TEST(DisplayOptions, FramesAreTurnedAsAsked) {
    const auto known = testing_support::KnownLines();
    EXPECT_EQ(DrawnWith({"--flip", "h"}), Joined(testing_support::MirroredLines(known)));
    EXPECT_EQ(DrawnWith({"--rotate", "90"}), Joined(testing_support::KnownLinesTurned()));
    // The range given here differs from the default 20:37, yet the drawing must be the same:
    // without colour the range leaves no trace in the output.
    EXPECT_EQ(DrawnWith({"--flip", "none", "--rotate", "0", "--color", "never", "--range", "0:50"}),
              testing_support::KnownDrawing())
        << "the defaults spelt out draw as with no options";
}

TEST(DisplayOptions, ColourAlwaysColoursTheScrollingFrames) {
    // The known frame's first cell is 10, below the range: the palette's first colour.
    const std::string cube = DrawnWith({"--color", "always"});
    // rfind with position 0 matches at the very start or not at all, so this tests a prefix. A
    // cell is two spaces on a background colour, and the next cell sets its own.
    EXPECT_EQ(cube.rfind("\x1b[48;5;16m  \x1b[48;5;", 0), 0u) << cube.substr(0, 40);
    // COLORTERM=truecolor changes the sequences from a palette index (48;5;N) to red, green and
    // blue (48;2;R;G;B). NO_COLOR is set as well to show that --color always outweighs it.
    const std::string full =
        DrawnWith({"--color", "always"}, {"COLORTERM=truecolor", "NO_COLOR=1"});
    EXPECT_EQ(full.rfind("\x1b[48;2;0;0;4m  \x1b[48;2;", 0), 0u) << full.substr(0, 40);
    std::istringstream lines(full);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // The last four bytes of a row must reset the colour, so that it does not run on past the
        // drawing.
        EXPECT_EQ(line.substr(line.size() - 4), "\x1b[0m") << "row " << count;
    }
    EXPECT_EQ(count, 24);
    EXPECT_EQ(DrawnWith({}, {"COLORTERM=truecolor"}), testing_support::KnownDrawing())
        << "auto colours only the live view";
}

// The real heatmap binary on a device path given with --device: its command line, and what it
// refuses to use as a device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/TempDir.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LastLines;
using testing_support::PrintedExactly;
using testing_support::Pty;

TEST(HeatmapOptions, HelpAndVersionOpenNothing) {
    // With no sensor at the default path, a program that tried to open it would fail.
    for (const char* option : {"--help", "-h", "--version"}) {
        ChildProcess heatmap({HEATMAP_PATH, option});
        EXPECT_EQ(heatmap.ExitCode(5s), 0) << option << ": " << LastLines(heatmap.Err());
        EXPECT_TRUE(PrintedExactly(heatmap.Err(), ""));
        EXPECT_NE(heatmap.Out().find("heatmap"), std::string::npos) << option;
    }
    // The texts looked for include the default values, so a change of the default path or baud
    // rate has to be made here too.
    ChildProcess help({HEATMAP_PATH, "--help"});
    ASSERT_EQ(help.ExitCode(5s), 0);
    for (const char* option : {"--device PATH=/dev/ttyACM0", "--baud N=460800", "--frames N"}) {
        EXPECT_NE(help.Out().find(option), std::string::npos) << option << " in\n"
                                                              << LastLines(help.Out());
    }
}

TEST(HeatmapOptions, BadCommandLineIsOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The numbers sit at the edges of their ranges: 4294967295 is the largest 32-bit value and
    // 4294967296 one past it. The blank in ' -1' matters because strtoull and its kin skip blanks
    // and wrap a negative number round to a huge positive one, which would then pass as a frame
    // count.
    const Case cases[] = {
        {{"--bogus"}, "The following argument was not expected: --bogus"},
        {{"stray"}, "The following argument was not expected: stray"},
        {{"--baud", "0"}, "--baud wants a whole number from 1 to 4294967295, not '0'"},
        {{"-b", "4294967296"},
         "--baud wants a whole number from 1 to 4294967295, not '4294967296'"},
        {{"--baud", "9600x"}, "--baud wants a whole number from 1 to 4294967295, not '9600x'"},
        {{"--frames", "0"},
         "--frames wants a whole number from 1 to 18446744073709551615, not '0'"},
        {{"--live", "--csv", "-"},
         "--live draws on standard output, where --csv - puts the numbers"},
        {{"--frames", " -1"},
         "--frames wants a whole number from 1 to 18446744073709551615, not ' -1'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HEATMAP_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testing_support::ExpectUsageError(argv, c.message);
    }
}

TEST(HeatmapOptions, DrawsFromTheDeviceItIsGiven) {
    Pty pty;
    // All-zero settings have echo off. With echo on, the terminal could hand the test's own reply
    // back to Receive() in place of a request.
    pty.Preset(termios2{});
    ChildProcess heatmap({HEATMAP_PATH, "--device", pty.slavePath(), "--frames", "2"});
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(pty.Receive(), "@") << "frame " << frame;
        pty.Send(testing_support::KnownReply(frame));
    }
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(
        heatmap.Out(), testing_support::KnownDrawing(0) + testing_support::KnownDrawing(1)));
    // The program has exited by now, so a third request would already be waiting on the line and
    // be read here.
    EXPECT_EQ(pty.Receive(300), "") << "no request after the last frame";
}

TEST(HeatmapOptions, ClosedStandardOutputNeverGetsTheDevice) {
    Pty pty;
    pty.Preset(termios2{});
    // The hook closes descriptor 1 in the child. open() returns the lowest free descriptor, so
    // without a precaution the device could become descriptor 1, and the drawing meant for
    // standard output would be sent down the serial line.
    ChildProcess heatmap({HEATMAP_PATH, "-d", pty.slavePath(), "--frames", "1"}, [] { close(1); });
    ASSERT_EQ(pty.Receive(), "@");
    pty.Send(testing_support::KnownReply());
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    EXPECT_EQ(pty.Receive(300), "") << "the drawing went onto the serial line";
}

TEST(HeatmapOptions, DeviceThatIsNotATerminalIsRefusedUntouched) {
    testing_support::TempDir dir;
    const std::string file = dir.path() + "/file", fifo = dir.path() + "/fifo";
    std::ofstream(file) << "keep";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A plain file, a FIFO and a character device that is no terminal. Opening a FIFO for one
    // direction can wait for the other end, and the 5 s limit turns such a wait into a failure.
    // The text in brackets is the system's wording for ENOTTY.
    for (const std::string& device : {file, fifo, std::string("/dev/null")}) {
        ChildProcess heatmap({HEATMAP_PATH, "-d", device});
        EXPECT_EQ(heatmap.ExitCode(5s), 1) << device;
        EXPECT_TRUE(PrintedExactly(
            heatmap.Err(),
            "heatmap: " + device + " is not a serial device (Inappropriate ioctl for device)\n"));
    }
    // The old content shows that the file was neither truncated on opening nor written to with a
    // request.
    std::ifstream kept(file);
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, "keep");
}

// The simulated sensor and the two programs built on it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "app/Viewer.hpp"
#include "sim/Scene.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/RawSlave.hpp"
#include "tests/support/TempDir.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/reply/Split.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LastLines;
using testing_support::OpenRawSlave;
using testing_support::PrintedExactly;
using testing_support::SendAll;

namespace {

// 0 below 20, 1 to 4 for the shades, 5 from 37 up.
int BandOf(float reading) {
    // An edge belongs to the band above it: 20 gives 1, 36.9 gives 4, 37 gives 5. Testing band < 5
    // first keeps the index inside the five edges.
    const float edges[] = {20, 25, 29, 33, 37};
    int band = 0;
    while (band < 5 && reading >= edges[band])
        ++band;
    return band;
}

// lstat looks at the link itself. stat would follow it, and a link left behind to a slave that is
// gone would look like no link at all.
bool IsLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string FirstLine(ChildProcess& program) {
    const std::string out = program.Out();
    return out.substr(0, out.find('\n'));
}

// Waits until bytes of a reply wait in the slave's input, without reading them.
bool ReplyWaiting(int slave, std::chrono::milliseconds limit) {
    // A failing ioctl ends the loop with waiting still 0, so it gives false, as running out of
    // time does.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int waiting = 0;
    while (ioctl(slave, FIONREAD, &waiting) == 0 && waiting == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return waiting > 0;
}

// heatmap-sim ended as a stop by signal asks: SIGTERM with status 0 once it has cleaned up,
// SIGINT and SIGHUP by the signal itself, as a shell expects.
bool EndedAsAsked(ChildProcess& sim, int signal, std::chrono::milliseconds limit = 5s) {
    const std::optional<int> status = sim.WaitForExit(limit);
    if (!status) return false;
    if (signal == SIGTERM) return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    return WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

}  // namespace

// Each of 50 frames must keep the format the viewer relies on: a closing "\n@" and, once that is
// cut off, 768 readings, which is 24 lines of 32. Each frame must also hold readings from all six
// bands, so that even a short run shows every shade.
TEST(Scene, ReplyParsesWholeAndShowsEveryBand) {
    Scene scene;
    for (int frame = 0; frame < 50; ++frame) {
        const std::string reply = FormatReply(scene.NextFrame());
        ASSERT_EQ(reply.substr(reply.size() - 2), "\n@");
        // The viewer's steps: cut two characters, split, convert.
        const std::vector<float> readings =
            ToReadings(split(reply.substr(0, reply.size() - 2), "|"));
        ASSERT_EQ(readings.size(), 768u);
        std::set<int> bands;
        for (float reading : readings)
            bands.insert(BandOf(reading));
        EXPECT_EQ(bands, (std::set<int>{0, 1, 2, 3, 4, 5})) << "frame " << frame;
    }
}

// Compares the first frame with the one 16 later, cell by cell. A comparison adds 1 when the band
// differs, so changes inside a band do not count; more than 50 of the 768 cells must differ.
TEST(Scene, TheBlobMoves) {
    Scene scene;
    const std::vector<float> first = scene.NextFrame();
    std::vector<float> later;
    for (int frame = 0; frame < 16; ++frame)
        later = scene.NextFrame();
    int changedBands = 0;
    for (size_t i = 0; i < first.size(); ++i)
        changedBands += BandOf(first[i]) != BandOf(later[i]);
    EXPECT_GT(changedBands, 50);
}

TEST(HeatmapDemo, DrawsTheRequestedFramesAndExits) {
    ChildProcess demo({HEATMAP_DEMO_PATH, "--frames", "3"});
    ASSERT_EQ(demo.ExitCode(10s), 0) << LastLines(demo.Err());
    std::istringstream lines(demo.Out());
    int count = 0;
    const std::set<std::string> glyphs = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};
    for (std::string line; std::getline(lines, line); ++count) {
        // Cells are counted by glyph, not by byte: a space takes one byte, the four shades three
        // each in UTF-8. A line of 30 spaces and 2 blocks has 36 bytes but 32 cells.
        size_t cells = 0;
        for (size_t at = 0; at < line.size(); ++cells) {
            const size_t size = line[at] == ' ' ? 1 : 3;
            ASSERT_TRUE(glyphs.count(line.substr(at, size))) << "line " << count << ": " << line;
            at += size;
        }
        EXPECT_EQ(cells, 32u);
    }
    EXPECT_EQ(count, 72);
    // getline also returns a last line that lacks its line end, so the count of 72 alone would not
    // notice a missing one.
    EXPECT_EQ(demo.Out().back(), '\n');
}

TEST(SimPrograms, BadOptionIsOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> commands = {
        {HEATMAP_DEMO_PATH, "--bogus"},       {HEATMAP_DEMO_PATH, "--frames"},
        {HEATMAP_DEMO_PATH, "--fps", "x"},    {HEATMAP_DEMO_PATH, "--link", "/tmp/x"},
        {HEATMAP_SIM_PATH, "--frames", "-1"}, {HEATMAP_SIM_PATH, "extra"},
    };
    for (const auto& command : commands) {
        ChildProcess program(command);
        EXPECT_EQ(program.ExitCode(5s), 2) << command[1];
        const std::string err = program.Err();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(PrintedExactly(program.Out(), ""));
    }
}

// The first line printed is the path of the slave, so the viewer can open it only after
// WaitForLines. Both sides are limited to 2 frames, and the program must then exit by itself.
TEST(HeatmapSim, ServesFramesToAPortThenExits) {
    ChildProcess sim({HEATMAP_SIM_PATH, "--fps", "0", "--frames", "2"});
    ASSERT_TRUE(sim.WaitForLines(1, 5s));
    const std::string slave = sim.Out().substr(0, sim.Out().find('\n'));
    std::ostringstream out;
    RunViewer(slave, out, 2);
    const std::string drawn = out.str();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 48);
    EXPECT_EQ(sim.ExitCode(5s), 0) << LastLines(sim.Err());
}

TEST(HeatmapSim, LinkIsMadeAndRemovedOnSignal) {
    testing_support::TempDir dir;
    const std::string link = dir.path() + "/link";
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ChildProcess sim({HEATMAP_SIM_PATH, "--link", link});
        ASSERT_TRUE(sim.WaitForLines(1, 5s));
        const std::string slave = sim.Out().substr(0, sim.Out().find('\n'));
        char target[256] = {};
        // readlink adds no terminator; reading one byte less than the zeroed buffer holds leaves a
        // zero at the end for the comparison as a string.
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(target, slave);
        sim.Signal(signal);
        EXPECT_TRUE(EndedAsAsked(sim, signal)) << LastLines(sim.Err());
        EXPECT_FALSE(IsLink(link)) << "signal " << signal;
    }
}

TEST(HeatmapSim, RefusesToReplaceAnExistingPath) {
    testing_support::TempDir dir;
    const std::string taken = dir.path() + "/taken";
    std::ofstream(taken) << "keep";
    ChildProcess sim({HEATMAP_SIM_PATH, "--link", taken});
    EXPECT_EQ(sim.ExitCode(5s), 1);
    EXPECT_NE(sim.Err().find("cannot make the link " + taken + ": File exists"), std::string::npos)
        << LastLines(sim.Err());
    // Status 1 and the message would also fit a program that had truncated the file first, so its
    // content is read back.
    std::ifstream kept(taken);
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "keep");
}

TEST(HeatmapSim, SignalEndsItWhereverItWaits) {
    // Each case parks the program in a different wait that lasts longer than the 2 s allowed
    // below. At 0.01 frames a second the second @ waits about 100 s; at 10 bytes a second a reply
    // of 768 readings takes more than a minute.
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string requests;
    } cases[] = {
        // The replies to 200 requests overfill the line's buffers: its write waits for room.
        {"a client that stopped reading", {"--fps", "0"}, std::string(200, '@')},
        {"the wait for the next frame", {"--fps", "0.01"}, "@@"},
        {"the wait for the next piece of a reply",
         {"--bytes-per-second", "10", "--piece-bytes", "1"},
         "@"},
    };
    testing_support::TempDir dir;
    const std::string link = dir.path() + "/link";
    for (const auto& c : cases) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal));
            std::vector<std::string> command = {HEATMAP_SIM_PATH, "--link", link};
            command.insert(command.end(), c.options.begin(), c.options.end());
            ChildProcess sim(command);
            ASSERT_TRUE(sim.WaitForLines(1, 5s));
            const UniqueFd slave = OpenRawSlave(FirstLine(sim));
            SendAll(slave.get(), c.requests);
            // Waiting input shows that the program has begun to answer. A signal sent earlier
            // could arrive before the wait under test.
            ASSERT_TRUE(ReplyWaiting(slave.get(), 5s));
            sim.Signal(signal);
            EXPECT_TRUE(EndedAsAsked(sim, signal, 2s)) << LastLines(sim.Err());
            EXPECT_TRUE(PrintedExactly(sim.Err(), ""));
            EXPECT_FALSE(IsLink(link));
            unlink(link.c_str());  // left by a failed run, it would fail the next one
        }
    }
}

TEST(HeatmapSim, ClosedOutputEndsItWithOneLineAndNoLink) {
    testing_support::TempDir dir;
    const std::string link = dir.path() + "/link";
    // As in "heatmap-sim --link L | true": the reader is gone before the first line.
    ChildProcess sim({HEATMAP_SIM_PATH, "--link", link}, [] {
        // An ignored SIGPIPE would be inherited by the program. Restoring the default makes it
        // prove that it copes by itself: status 1 and a message, not death by the signal.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &byDefault, nullptr);
        int ends[2];
        if (pipe(ends) != 0) testing_support::ChildFailed("make a pipe");
        // With the only read end closed, a write to the pipe fails with EPIPE, "Broken pipe". dup2
        // then makes the write end standard output, and the spare descriptor is closed.
        close(ends[0]);
        dup2(ends[1], 1);
        close(ends[1]);
    });
    EXPECT_EQ(sim.ExitCode(5s), 1);
    EXPECT_TRUE(PrintedExactly(
        sim.Err(), "heatmap-sim: cannot write the slave's path to standard output: Broken pipe\n"));
    EXPECT_FALSE(IsLink(link));
}

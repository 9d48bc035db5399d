// The real heatmap binary and its line: what it finds waiting there, a second viewer on the same
// device, bad replies skipped with --keep-going, a device lost and found with --reconnect, and
// the ports of a machine with --list-ports.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/ProcessUsage.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/Sandbox.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/Wait.hpp"
#include "tests/support/serial/FakeSysfs.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::KnownDrawing;
using testing_support::KnownReply;
using testing_support::LastLines;
using testing_support::PrintedExactly;
using testing_support::Pty;
using testing_support::WaitFor;

namespace {

// A pseudo-terminal that shows the program's settings but echoes nothing before it has them.
struct RawPty : Pty {
    RawPty() { Preset(termios2{}); }
};

// A folder of the test's own, for a device path that the test points where it likes.
class LinkDir : public testing_support::TempDir {
public:
    std::string Link() const { return *this / "sensor"; }
    // Makes Link() lead to target at once, as udev re-points a link when a device comes back.
    void PointLinkAt(const std::string& target) const {
        const std::string next = *this / "next";
        ASSERT_EQ(symlink(target.c_str(), next.c_str()), 0);
        ASSERT_EQ(rename(next.c_str(), Link().c_str()), 0);
    }
};

size_t LinesIn(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool Matches(const std::string& text, const std::string& pattern) {
    return testing::internal::RE::FullMatch(text, pattern);
}

// Runs in the child before exec, system calls only: the fake trees become this process's /sys
// and /dev, in a mount namespace of its own.
void SeeTreesAsTheMachine(const std::string& sys, const std::string& dev) {
    if (unshare(CLONE_NEWNS) != 0) testing_support::ChildFailed("unshare the mount namespace");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        testing_support::ChildFailed("make / private");
    if (mount(sys.c_str(), "/sys", nullptr, MS_BIND, nullptr) != 0)
        testing_support::ChildFailed("bind the fake /sys");
    if (mount(dev.c_str(), "/dev", nullptr, MS_BIND, nullptr) != 0)
        testing_support::ChildFailed("bind the fake /dev");
}

// A pseudo-terminal whose output is stopped, as flow control stops it: a write to its slave
// waits until the test lets it go on.
struct StoppedPty : RawPty {
    StoppedPty() : held(open(slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        ioctl(held.get(), TCXONC, TCOOFF);
    }
    void GoOn() const { ioctl(held.get(), TCXONC, TCOON); }
    UniqueFd held;
};

// True once process pid runs program and has path open itself. Before its exec the forked
// child holds the test's own descriptors (close-on-exec ones too), and a signal sent then
// reaches the test's copy instead, where SIGINT may still be ignored (a shell's background job).
bool RunsAndHoldsOpen(pid_t pid, const std::string& program, const std::string& path) {
    const std::string folder = "/proc/" + std::to_string(pid);
    std::error_code error;
    const auto running = std::filesystem::read_symlink(folder + "/exe", error);
    if (error || !std::filesystem::equivalent(running, program, error)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/fd", error)) {
        if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    }
    return false;
}

}  // namespace

TEST(HeatmapLine, ARequestTheDeviceDoesNotTakeEndsTheRun) {
    testing_support::TempDir dir;
    const struct {
        const char* what;
        std::vector<std::string> options;
        int signal;  // sent once the device is open; 0 for none
    } cases[] = {
        {"alone", {}, 0},
        {"SIGTERM, with a picture due", {"--snapshot", dir / "p.png"}, SIGTERM},
        {"SIGINT, with a picture due", {"--snapshot", dir / "p.png"}, SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoppedPty pty;
        std::vector<std::string> argv = {HEATMAP_PATH, "-d", pty.slavePath()};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        ChildProcess heatmap(argv, testing_support::InterruptibleChild);
        ASSERT_TRUE(WaitFor(
            [&] { return RunsAndHoldsOpen(heatmap.pid(), HEATMAP_PATH, pty.slavePath()); }, 5s));
        if (c.signal != 0) heatmap.Signal(c.signal);
        const std::optional<int> status = heatmap.WaitForExit(c.signal != 0 ? 2s : 10s);
        ASSERT_TRUE(status) << "still in the request: " << LastLines(heatmap.Err());
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
                << *status << ": " << LastLines(heatmap.Err());
            continue;
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        EXPECT_TRUE(PrintedExactly(heatmap.Err(),
                                   "heatmap: \"" + pty.slavePath() +
                                       "\" does not take the request: it has taken nothing for 3 s "
                                       "(it does not read, or flow control holds the line)\n"));
        EXPECT_TRUE(PrintedExactly(heatmap.Out(), ""));
    }
}

TEST(HeatmapLine, ARequestTheDeviceDoesNotTakeIsALossWithReconnect) {
    StoppedPty pty;
    ChildProcess heatmap({HEATMAP_PATH, "--reconnect", "-d", pty.slavePath(), "--frames", "1"});
    ASSERT_TRUE(WaitFor([&] { return LinesIn(heatmap.Err()) == 1; }, 10s))
        << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(
        heatmap.Err(), "heatmap: waiting for " + pty.slavePath() + ": \"" + pty.slavePath() +
                           "\" does not take the request: it has taken nothing for 3 s (it "
                           "does not read, or flow control holds the line)\n"));
    pty.GoOn();
    ASSERT_EQ(pty.Receive(3000), "@") << "asked again once the device takes it";
    pty.Send(KnownReply());
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(heatmap.Out(), KnownDrawing()));
}

TEST(HeatmapLine, ListPortsPrintsTheMachinesSerialPorts) {
    if (auto reason = testing_support::SandboxedProgram::Unavailable()) GTEST_SKIP() << *reason;
    const testing_support::FakeSysfs tree;
    const std::string sys = tree.sysfsRoot(), dev = tree.devRoot();
    ChildProcess heatmap({HEATMAP_PATH, "--list-ports"}, [&] { SeeTreesAsTheMachine(sys, dev); });
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(
        heatmap.Out(),
        "PATH          VID:PID    MANUFACTURER              PRODUCT          SERIAL\n"
        "/dev/ttyACM0  2341:0043  Arduino (www.arduino.cc)  Uno              -\n"
        "/dev/ttyS0    -          -                         -                -\n"
        "/dev/ttyS2    -          -                         -                -\n"
        "/dev/ttyUSB0  0403:6001  FTDI                      FT232R USB UART  A50285BI\n"));
    EXPECT_TRUE(PrintedExactly(heatmap.Err(), ""));
}

TEST(HeatmapLine, WhatWaitsOnTheLineBeforeTheFirstRequestIsThrownAway) {
    RawPty pty;
    // The rest of a reply to a request of an earlier run, stopped in the middle of it.
    const std::string earlier = KnownReply(3);
    pty.Send(earlier.substr(earlier.size() / 2));
    ASSERT_TRUE(WaitFor([&] { return pty.Unread() > 0; }, 2s));
    ChildProcess heatmap({HEATMAP_PATH, "-d", pty.slavePath(), "--frames", "1"});
    ASSERT_EQ(pty.Receive(), "@");
    pty.Send(KnownReply());
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(heatmap.Out(), KnownDrawing()));
}

TEST(HeatmapLine, SecondViewerOnTheSameDeviceIsRefused) {
    RawPty pty;
    ChildProcess first({HEATMAP_PATH, "-d", pty.slavePath(), "--frames", "1"});
    ASSERT_EQ(pty.Receive(), "@") << "the first viewer has the device open";
    ChildProcess second({HEATMAP_PATH, "-d", pty.slavePath()});
    EXPECT_EQ(second.ExitCode(5s), 1);
    EXPECT_TRUE(Matches(second.Err(), "heatmap: src/SerialPort\\.cpp:[0-9]+: Device \"" +
                                          pty.slavePath() + "\" is in use: [^\n]+\n"))
        << LastLines(second.Err());
    EXPECT_TRUE(PrintedExactly(second.Out(), ""));
    EXPECT_EQ(pty.Receive(300), "") << "the second viewer asked too";
    pty.Send(KnownReply());
    EXPECT_EQ(first.ExitCode(5s), 0) << LastLines(first.Err());
    EXPECT_TRUE(PrintedExactly(first.Out(), KnownDrawing()));
}

TEST(HeatmapLine, KeepGoingSkipsABadReplyAndAsksAgain) {
    RawPty pty;
    ChildProcess heatmap({HEATMAP_PATH, "-d", pty.slavePath(), "--keep-going", "--frames", "1"});
    ASSERT_EQ(pty.Receive(), "@");
    pty.Send("30.5|abc|31|\n@");
    ASSERT_EQ(pty.Receive(), "@") << "asked again after the bad reply";
    pty.Send(KnownReply());
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(heatmap.Out(), KnownDrawing()));
    EXPECT_TRUE(PrintedExactly(heatmap.Err(), ""));
}

TEST(HeatmapLine, ReconnectWaitsForTheDeviceAndCarriesOnWhenItIsBack) {
    LinkDir dir;
    const std::string link = dir.Link();
    ChildProcess heatmap({HEATMAP_PATH, "--reconnect", "-d", link, "--frames", "2"});
    // Not there at the start.
    ASSERT_TRUE(WaitFor([&] { return LinesIn(heatmap.Err()) == 1; }, 2s))
        << LastLines(heatmap.Err());
    EXPECT_TRUE(Matches(heatmap.Err(), "heatmap: waiting for " + link +
                                           ": src/SerialPort\\.cpp:[0-9]+: Could not open "
                                           "device \"" +
                                           link + "\"\\. [^\n]+\n"))
        << LastLines(heatmap.Err());

    RawPty first;
    dir.PointLinkAt(first.slavePath());
    ASSERT_EQ(first.Receive(3000), "@");
    first.Send(KnownReply(0));
    ASSERT_EQ(first.Receive(), "@");
    // Unplugged in the middle of a reply: the link goes, then the device.
    first.Send("30.5|31|");
    ASSERT_EQ(unlink(link.c_str()), 0);
    std::this_thread::sleep_for(50ms);
    first.HangUp();
    const std::string lost = "heatmap: waiting for " + link + ": reading or writing \"" + link +
                             "\" failed: the device stopped answering (unplugged or reset)\n";
    ASSERT_TRUE(WaitFor([&] { return LinesIn(heatmap.Err()) == 2; }, 2s))
        << LastLines(heatmap.Err());
    EXPECT_EQ(heatmap.Err().substr(heatmap.Err().find('\n') + 1), lost);

    // Waiting: a try every half second, no busy loop, and nothing more said.
    std::this_thread::sleep_for(200ms);
    const auto before = testing_support::UsageOf(heatmap.pid());
    std::this_thread::sleep_for(2s);
    const auto after = testing_support::UsageOf(heatmap.pid());
    EXPECT_LE(after.ticks - before.ticks, 10) << "CPU ticks in 2 s of waiting: a busy loop";
    EXPECT_GE(after.sleeps - before.sleeps, 3) << "pauses in 2 s of waiting";
    EXPECT_LE(after.sleeps - before.sleeps, 6) << "pauses in 2 s of waiting: tries too often";
    EXPECT_EQ(LinesIn(heatmap.Err()), 2u)
        << "said again while waiting: " << LastLines(heatmap.Err());

    // Back as another device behind the same path.
    RawPty second;
    dir.PointLinkAt(second.slavePath());
    ASSERT_EQ(second.Receive(3000), "@");
    second.Send(KnownReply(1));
    EXPECT_EQ(heatmap.ExitCode(5s), 0) << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(heatmap.Out(), KnownDrawing(0) + KnownDrawing(1)));
    EXPECT_EQ(LinesIn(heatmap.Err()), 2u) << LastLines(heatmap.Err());
}

TEST(HeatmapLine, ASignalEndsTheWaitForAMissingDeviceAlsoWhenAPictureIsDue) {
    // With --snapshot the signal is only noted at first, so that the picture can come first.
    LinkDir dir;
    ChildProcess heatmap(
        {HEATMAP_PATH, "--reconnect", "-d", dir.Link(), "--snapshot", dir / "last.png"});
    ASSERT_TRUE(WaitFor([&] { return LinesIn(heatmap.Err()) == 1; }, 2s))
        << LastLines(heatmap.Err());
    std::this_thread::sleep_for(200ms);  // into the pause before the next try
    heatmap.Signal(SIGTERM);
    const std::optional<int> status = heatmap.WaitForExit(2s);
    ASSERT_TRUE(status) << "still waiting for the device after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
}

TEST(HeatmapLine, OptionsAreListedAndTakeNoValue) {
    ChildProcess help({HEATMAP_PATH, "--help"});
    ASSERT_EQ(help.ExitCode(5s), 0);
    for (const char* option : {"--reconnect", "--list-ports", "--keep-going"}) {
        EXPECT_NE(help.Out().find(option), std::string::npos) << option << " in\n"
                                                              << LastLines(help.Out());
    }
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--keep-going=yes"}, "--keep-going wants no value, not 'yes'"},
        {{"--keep-going=false"}, "--keep-going wants no value, not 'false'"},
        {{"--reconnect=1"}, "--reconnect wants no value, not '1'"},
        {{"--list-ports=0"}, "--list-ports wants no value, not '0'"},
        {{"--keep-going", "stray"}, "The following argument was not expected: stray"},
    };
    LinkDir dir;  // a device that is not there, should a case get past the command line
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HEATMAP_PATH, "-d", dir.Link()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testing_support::ExpectUsageError(argv, c.message);
    }
}

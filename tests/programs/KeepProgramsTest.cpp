// heatmap and heatmap-demo keeping what they saw: a recording replayed draws what the live
// run drew, a broken one says where, and nothing existing is overwritten.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/DecodedPng.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/Records.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/Wait.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/keep/RecordingReader.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LastLines;
using testing_support::PrintedExactly;
using testing_support::Pty;
using testing_support::Ran;
using testing_support::ReadFile;
using testing_support::ReadRecords;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// What the demo drew while recording frames to path.
Ran RecordDemo(const std::string& path, int frames) {
    // The drawing in the returned out is the reference that the tests compare replays with, byte
    // for byte.
    return RunProgram(
        {HEATMAP_DEMO_PATH, "--fps", "0", "--frames", std::to_string(frames), "--record", path});
}

// Where each record begins in the file.
std::vector<size_t> RecordOffsets(const std::string& file) {
    // Expects a whole recording: a header line, then for each record a line with time and byte
    // count, the bytes, and a line feed. With the 19-byte header of these tests the first record
    // begins at 19. If its line ends at byte 50 and counts 100 bytes, the next begins at 50 + 1 +
    // 100 + 1 = 152.
    std::vector<size_t> offsets;
    size_t at = file.find('\n') + 1;
    while (at < file.size()) {
        offsets.push_back(at);
        const size_t lineEnd = file.find('\n', at);
        const size_t count = std::stoul(file.substr(file.find(' ', at) + 1));
        // Steps over the reply by its count, as a reply may contain line feeds itself and a search
        // for the next one could stop inside it. The first 1 is for the line feed ending the
        // record's line, the second for the one after the reply.
        at = lineEnd + 1 + count + 1;
    }
    return offsets;
}

// Follows symbolic links, so a link that leads nowhere counts as absent, as does a path that stat
// cannot reach for some other reason.
bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

TEST(RecordAndReplay, AReplayDrawsExactlyWhatTheLiveRunDrew) {
    TempDir dir;
    const Ran live = RecordDemo(dir / "demo.rec", 12);
    ASSERT_EQ(live.status, 0) << LastLines(live.err);
    // 12 frames of 24 lines make 288. Without this check, a live run that drew too little could
    // still agree with its replay.
    ASSERT_EQ(std::count(live.out.begin(), live.out.end(), '\n'), 12 * 24);
    EXPECT_EQ(ReadRecords(dir / "demo.rec").size(), 12u);
    // Both programs replay the same file, so a recording made by the demo must also be readable by
    // heatmap.
    for (const char* program : {HEATMAP_PATH, HEATMAP_DEMO_PATH}) {
        const Ran replay = RunProgram({program, "--replay", dir / "demo.rec", "--speed", "0"});
        EXPECT_EQ(replay.status, 0) << program << ": " << LastLines(replay.err);
        EXPECT_TRUE(PrintedExactly(replay.err, "")) << program;
        EXPECT_TRUE(replay.out == live.out) << program << ": the drawing differs";
    }
    const Ran some =
        RunProgram({HEATMAP_PATH, "--replay", dir / "demo.rec", "--frames", "5", "--speed", "0"});
    EXPECT_EQ(some.status, 0) << LastLines(some.err);
    // The comparison is cut to the length of the shorter run and would hold for an empty drawing
    // too; the count of 5 * 24 = 120 lines below rules that out.
    EXPECT_TRUE(some.out == live.out.substr(0, some.out.size())) << "the first frames";
    EXPECT_EQ(std::count(some.out.begin(), some.out.end(), '\n'), 5 * 24);
}

TEST(RecordAndReplay, BinaryRepliesAndABadOneComeBackAsTheyWere) {
    TempDir dir;
    Pty pty;
    pty.Preset(termios2{});
    // The explicit length is needed because a string built from the bare literal would end at the
    // NUL, after "21|". The ten bytes take in the literal's own closing NUL, which therefore
    // follows the marker.
    const std::string binary("21|\0\n|\n\n@", 10);  // NUL and line feeds; piece 2 is no number
    // The order matters: without --keep-going the binary reply ends the run, so it has to come
    // last, after the two that are drawn.
    const std::vector<std::string> sent = {testing_support::KnownReply(1), "21|22|\n@xy", binary};
    ChildProcess live({HEATMAP_PATH, "-d", pty.slavePath(), "--record", dir / "bin.rec"});
    for (const std::string& reply : sent) {
        ASSERT_EQ(pty.Receive(), "@");
        pty.Send(reply);
    }
    // The exit is awaited before the recording is read, so that the file is complete. Status 1
    // comes from the bad reading in the third reply, which must be recorded although it could not
    // be drawn.
    ASSERT_EQ(live.ExitCode(10s), 1);
    const std::vector<Record> records = ReadRecords(dir / "bin.rec");
    ASSERT_EQ(records.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(records[i].bytes, sent[i]) << "reply " << i << ", bytes after the marker kept";
    // Reading 2 is the NUL and line feed between the two bars. The message shows them escaped, so
    // it stays on one line and puts no raw control bytes on the terminal.
    EXPECT_TRUE(PrintedExactly(live.Err(),
                               "heatmap: reading 2 of the frame is not a number: \"\\x00\\n\"\n"));

    // The replay has to fail as the live run did, with the same status, message and drawing, which
    // works only if the bad reply was kept byte for byte.
    const Ran replay = RunProgram({HEATMAP_PATH, "--replay", dir / "bin.rec", "--speed", "0"});
    EXPECT_EQ(replay.status, 1);
    EXPECT_TRUE(PrintedExactly(replay.err, live.Err()));
    EXPECT_TRUE(replay.out == live.Out()) << "the drawing differs";
    // "xy" after the marker are the two characters cut: frame 2 is 21 and 22.
    EXPECT_TRUE(replay.out == testing_support::KnownDrawing(1) + "\u2591\u2591")
        << LastLines(replay.out);
}

TEST(RecordAndReplay, ACutRecordingIsReplayedToItsLastWholeRecordThenNamed) {
    TempDir dir;
    const Ran live = RecordDemo(dir / "demo.rec", 3);
    ASSERT_EQ(live.status, 0) << LastLines(live.err);
    const std::string file = ReadFile(dir / "demo.rec");
    const std::vector<size_t> offsets = RecordOffsets(file);
    ASSERT_EQ(offsets.size(), 3u);
    // Cut 100 bytes into the third reply, as a crash while writing it would.
    const size_t lineEnd = file.find('\n', offsets[2]);
    // Keeps the third record's own line, its line feed (the + 1) and 100 bytes of the reply, so
    // the count is readable but promises more than follows.
    WriteFile(dir / "cut.rec", file.substr(0, lineEnd + 1 + 100));
    const Ran replay = RunProgram({HEATMAP_PATH, "--replay", dir / "cut.rec", "--speed", "0"});
    EXPECT_EQ(replay.status, 1);
    // Dividing by 3 relies on the three drawings being equally long in bytes. Two thirds of the
    // live output are then the frames before the cut.
    const size_t frameBytes = live.out.size() / 3;
    EXPECT_TRUE(replay.out == live.out.substr(0, 2 * frameBytes)) << "the two whole frames";
    // The count is copied from the record's line, between its blank and its line feed, since the
    // message has to quote it as the file gives it.
    const std::string count =
        file.substr(file.find(' ', offsets[2]) + 1, lineEnd - file.find(' ', offsets[2]) - 1);
    // The position named is where the damaged record begins, not where the file ends.
    EXPECT_TRUE(
        PrintedExactly(replay.err, "heatmap: " + dir / "cut.rec" + ": damaged record at byte " +
                                       std::to_string(offsets[2]) +
                                       ": the file ends after 100 of its " + count + " bytes\n"));
}

TEST(RecordAndReplay, AFileThatIsNoRecordingDrawsNothing) {
    TempDir dir;
    // The content is a good reply without the header line, so the refusal has to rest on the first
    // line and come before anything is drawn.
    WriteFile(dir / "text", testing_support::KnownReply());
    const Ran replay = RunProgram({HEATMAP_PATH, "--replay", dir / "text"});
    EXPECT_EQ(replay.status, 1);
    EXPECT_TRUE(PrintedExactly(replay.out, ""));
    EXPECT_TRUE(PrintedExactly(
        replay.err, "heatmap: " + dir / "text" +
                        ": not a recording (its first line is not \"tavrel-recording 1\")\n"));
}

TEST(RecordAndReplay, AnExistingFileIsRefusedBeforeTheDeviceIsOpened) {
    TempDir dir;
    WriteFile(dir / "taken", "keep");
    Pty pty;
    pty.Preset(termios2{});
    const Ran refused =
        RunProgram({HEATMAP_PATH, "-d", pty.slavePath(), "--record", dir / "taken"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(PrintedExactly(refused.err, "heatmap: cannot record to " + dir / "taken" +
                                                ": it exists already (--force replaces it)\n"));
    // The refused run has ended, so a request it had sent would be waiting here. The same terminal
    // then serves the forced run, which needs a line with nothing left on it.
    EXPECT_EQ(pty.Receive(300), "") << "the device was asked";
    EXPECT_EQ(ReadFile(dir / "taken"), "keep");

    ChildProcess forced({HEATMAP_PATH, "-d", pty.slavePath(), "--record", dir / "taken", "--force",
                         "--frames", "1"});
    ASSERT_EQ(pty.Receive(), "@");
    pty.Send(testing_support::KnownReply());
    EXPECT_EQ(forced.ExitCode(10s), 0) << LastLines(forced.Err());
    const std::vector<Record> records = ReadRecords(dir / "taken");
    // Exactly one record means that --force replaced the old content; had the run appended to it,
    // the file would still begin with "keep" and be no recording.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].bytes, testing_support::KnownReply());
}

TEST(RecordAndReplay, ARunThatRecordedNothingLeavesNoFileBehind) {
    // Else the next run, with the device back, would be refused the name.
    TempDir dir;
    const std::string missing = dir / "no-such-device";
    // The second run is the real check, as it meets whatever the first left behind. Status 1
    // without "cannot record" shows that it failed on the device again and not on the file name.
    for (int run = 1; run <= 2; ++run) {
        const Ran failed = RunProgram({HEATMAP_PATH, "-d", missing, "--record", dir / "r"});
        EXPECT_EQ(failed.status, 1) << "run " << run << ": " << LastLines(failed.err);
        EXPECT_EQ(failed.err.find("cannot record"), std::string::npos) << LastLines(failed.err);
        EXPECT_NE(access((dir / "r").c_str(), F_OK), 0) << "run " << run << " left its file";
    }
}

TEST(RecordAndReplay, ARunThatRecordedNothingLeavesWhatWasNoPlainFile) {
    // --force onto a device or a FIFO (as onto /dev/null) writes into it; it is not removed.
    struct Case {
        const char* what;
        mode_t type;
        dev_t device;
    };
    const Case cases[] = {{"a FIFO", S_IFIFO, 0}, {"a character device", S_IFCHR, makedev(1, 3)}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string node = dir / "node";
        // Making a device node usually needs privileges that a test run may lack. Such a case is
        // passed over with a printed note and does not fail the test.
        if (mknod(node.c_str(), c.type | 0600, c.device) != 0) {
            std::cout << "no " << c.what << " made here (" << std::strerror(errno) << ")\n";
            continue;
        }
        // A reader of the FIFO's own, so that opening it to write does not wait.
        const int held = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(held, 0) << c.what;
        const Ran failed =
            RunProgram({HEATMAP_PATH, "-d", dir / "no-such-device", "--record", node, "--force"});
        // Closed only after the run, since the program needs a reader at the other end for as long
        // as it may open or write the FIFO.
        close(held);
        EXPECT_EQ(failed.status, 1) << c.what << ": " << LastLines(failed.err);
        struct stat info {};
        // lstat looks at the node itself. Both checks are needed: the first fails if the node was
        // removed, the second if something of another type, such as a plain file, was put in its
        // place.
        EXPECT_EQ(lstat(node.c_str(), &info), 0) << c.what << " was removed";
        EXPECT_EQ(info.st_mode & S_IFMT, c.type) << c.what;
    }
}

// The names in a folder.
std::vector<std::string> NamesIn(const std::string& folder) {
    // Sorted because directory_iterator gives the entries in no fixed order. The tests compare the
    // whole list, so a temporary file left beside the recording shows up as well.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RecordAndReplay, ARunEndedBeforeItsFirstReplyLeavesTheFileAsItWas) {
    struct Case {
        const char* how;
        bool deviceThere;
        int signal;  // sent while the first reply is awaited; 0 for none
    };
    const Case cases[] = {
        {"a missing device", false, 0},
        {"SIGTERM", true, SIGTERM},
        {"SIGINT", true, SIGINT},
    };
    for (const Case& c : cases) {
        // Each way of ending is tried without a file and with one to be replaced, six runs in all.
        // A fresh folder for each keeps the leftovers of one run from hiding those of another.
        for (bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (existing ? ", --force over a recording" : ""));
            TempDir dir;
            if (existing) WriteFile(dir / "r", "keep");
            Pty pty;
            pty.Preset(termios2{});
            std::vector<std::string> argv = {HEATMAP_PATH, "-d",
                                             c.deviceThere ? pty.slavePath() : dir / "none",
                                             "--record", dir / "r"};
            if (existing) argv.push_back("--force");
            // An ignored SIGINT stays ignored across exec, and a test started as a shell's
            // background job may have it ignored. The hook runs in the child so that the SIGINT
            // case can end it.
            ChildProcess heatmap(argv, testing_support::InterruptibleChild);
            if (c.deviceThere) {
                // The request shows that the device is open and the first reply is awaited. A
                // signal sent earlier could hit the program while it is still starting and test
                // something else.
                ASSERT_EQ(pty.Receive(), "@");
                heatmap.Signal(c.signal);
            }
            const std::optional<int> status = heatmap.WaitForExit(10s);
            ASSERT_TRUE(status);
            // A missing device is an ordinary failure with status 1. After a signal the parent
            // must see a death by that same signal, not an exit with a status of the program's
            // choosing.
            EXPECT_TRUE(c.signal == 0 ? WIFEXITED(*status) && WEXITSTATUS(*status) == 1
                                      : WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
                << *status << " " << LastLines(heatmap.Err());
            // Without --force the folder must end up empty; with it, just r may remain, with its
            // old content. Truncating r at the start would fail the content check, and a temporary
            // file left behind would fail this one.
            EXPECT_EQ(NamesIn(dir.path()),
                      existing ? std::vector<std::string>{"r"} : std::vector<std::string>{});
            if (existing) {
                EXPECT_EQ(ReadFile(dir / "r"), "keep");
            }
        }
    }
}

TEST(RecordAndReplay, ASecondRunIsRefusedTheFileTheFirstRecordsTo) {
    TempDir dir;
    Pty first, second;
    first.Preset(termios2{});
    second.Preset(termios2{});
    ChildProcess recording({HEATMAP_PATH, "-d", first.slavePath(), "--record", dir / "r"});
    ASSERT_EQ(first.Receive(), "@");
    first.Send(testing_support::KnownReply(0));
    ASSERT_EQ(first.Receive(), "@") << "the first reply was drawn, and recorded";
    // --force is given on purpose: it allows replacing an existing file, but not one that a
    // running program is still recording to.
    const Ran refused =
        RunProgram({HEATMAP_PATH, "-d", second.slavePath(), "--record", dir / "r", "--force"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(PrintedExactly(refused.err, "heatmap: cannot record to " + dir / "r" +
                                                ": another run is recording to it\n"));
    EXPECT_EQ(second.Receive(300), "") << "the device was asked";
    // The first run goes on after the refusal, and its second record must arrive in the same file.
    // This shows that the refused run neither replaced nor truncated it.
    first.Send(testing_support::KnownReply(1));
    ASSERT_EQ(first.Receive(), "@");
    recording.Signal(SIGTERM);
    ASSERT_TRUE(recording.WaitForExit(10s));
    const std::vector<Record> records = ReadRecords(dir / "r");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].bytes, testing_support::KnownReply(1));
    // Neither run may leave a lock or temporary file of its own beside the recording.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"r"});
}

TEST(RecordAndReplay, ATerminalIsNeverRecordedTo) {
    Pty device, other;
    device.Preset(termios2{});
    other.Preset(termios2{});
    // The device being read is a terminal as well, so both reasons would fit the first case. The
    // more exact one is expected, which fixes the order of the two checks in the program.
    const struct {
        std::string target, reason;
    } cases[] = {
        {device.slavePath(), "it is the device being read"},
        {other.slavePath(), "it is a terminal"},
    };
    for (const auto& c : cases) {
        const Ran refused =
            RunProgram({HEATMAP_PATH, "-d", device.slavePath(), "--record", c.target, "--force"});
        EXPECT_EQ(refused.status, 2) << c.target;
        EXPECT_TRUE(PrintedExactly(
            refused.err, "heatmap: cannot record to " + c.target + ": " + c.reason + "\n"));
        EXPECT_EQ(device.Receive(300), "") << c.target << ": written to the device";
        // No further wait is needed, because the program has exited and the 300 ms spent on the
        // device have passed for this terminal too.
        EXPECT_EQ(other.Receive(0), "") << c.target << ": written to the other terminal";
        struct stat info {};
        EXPECT_EQ(stat(c.target.c_str(), &info), 0);
        // A --force that removed the target and made a new file would leave a plain file under
        // this name.
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << c.target << " was replaced";
    }
}

TEST(RecordAndReplay, BadKeepOptionsAreUsageErrors) {
    TempDir dir;
    // A header without records, so that --replay names a proper recording and the complaint has to
    // come from the options.
    WriteFile(dir / "r", "tavrel-recording 1\n");
    const std::string r = dir / "r";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Numbers just outside a range test its ends: 0 and 101 for a scale of 1 to 100, 31 for a
    // width from 32. The two folder cases lack "(try --help)" because the command line is well
    // formed and the system refuses the file, yet they end with status 2 like the others.
    const Case cases[] = {
        {{"--replay", r, "--speed", "-1"},
         "--speed wants 0 or a number from 0.001 to 1e+06, not '-1' (try --help)"},
        {{"--replay", r, "--speed", "fast"},
         "--speed wants 0 or a number from 0.001 to 1e+06, not 'fast' (try --help)"},
        {{"--speed", "2"}, "--speed requires --replay (try --help)"},
        {{"--force"}, "--force requires --record (try --help)"},
        {{"--replay", r, "-d", "/dev/ttyUSB0"}, "--device excludes --replay (try --help)"},
        {{"--replay", r, "--record", r},
         "--record and --replay name the same file, " + r + " (try --help)"},
        {{"--snapshot-every", "2"}, "--snapshot-every requires --snapshot (try --help)"},
        {{"--snapshot", dir / "f.png", "--snapshot-every", "2", "--replay", r},
         "--snapshot wants a name with one %d or %0Nd for the frame's number (with "
         "--snapshot-every), not '" +
             dir / "f.png' (try --help)"},
        {{"--scale", "0"}, "--scale wants a whole number from 1 to 100, not '0' (try --help)"},
        {{"--scale", "101"}, "--scale wants a whole number from 1 to 100, not '101' (try --help)"},
        {{"--width", "31"}, "--width wants a whole number from 32 to 3200, not '31' (try --help)"},
        {{"--width", "100", "--scale", "3"}, "--scale excludes --width (try --help)"},
        {{"--record", ""}, "--record: wants a file name (try --help)"},
        {{"--record", dir.path()}, "cannot record to " + dir.path() + ": Is a directory"},
        {{"--record", dir.path(), "--force"},
         "cannot record to " + dir.path() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HEATMAP_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const Ran run = RunProgram(argv);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(PrintedExactly(run.err, "heatmap: " + c.message + "\n"));
        EXPECT_TRUE(PrintedExactly(run.out, ""));
    }
    // The case that names this picture is refused for its missing %d, and no file may have been
    // created before the refusal.
    EXPECT_FALSE(Exists(dir / "f.png"));
}

TEST(KeepPrograms, APictureThatCannotBeMadeIsRefusedBeforeTheDeviceIsOpened) {
    TempDir dir;
    WriteFile(dir / "file", "");
    ASSERT_EQ(mkdir((dir / "ro").c_str(), 0555), 0);
    struct Case {
        std::vector<std::string> args;
        std::string picture, reason;
    };
    // With --snapshot-every 5 the name checked is that of the first picture due, so f%d.png
    // appears as f5.png in the message. The read-only case stands last because it may have to be
    // left out.
    const Case cases[] = {
        {{"--snapshot", dir / "missing/last.png"},
         dir / "missing/last.png",
         "No such file or directory"},
        {{"--snapshot", dir / "file/last.png"}, dir / "file/last.png", "Not a directory"},
        {{"--snapshot", dir / "missing/f%d.png", "--snapshot-every", "5"},
         dir / "missing/f5.png",
         "No such file or directory"},
        {{"--snapshot", dir / "ro/last.png"}, dir / "ro/last.png", "Read-only file system"},
    };
    std::string notMade;  // why the read-only mount could not be made here
    for (const Case& c : cases) {
        Pty pty;
        pty.Preset(termios2{});
        std::vector<std::string> argv = {HEATMAP_PATH, "-d", pty.slavePath()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        if (c.reason == "Read-only file system") {
            // A folder of a read-only mount, in a mount namespace of the run's own (a mode
            // 0555 folder would do without root, but root may write there).
            if (geteuid() != 0) {
                notMade = "not root";
                continue;
            }
            // The shell takes the folder as $0 and the program with its arguments as "$@". It
            // mounts an empty read-only file system there and then becomes heatmap through exec,
            // so status and messages are heatmap's own. The mount is private to this namespace and
            // goes away with it.
            argv.insert(argv.begin(),
                        {"/usr/bin/unshare", "-m", "--propagation", "private", "sh", "-c",
                         "mount -t tmpfs -o ro tmpfs \"$0\" && exec \"$@\"", dir / "ro"});
        }
        const Ran refused = RunProgram(argv);
        // unshare or mount refusing, in their own words, whatever the words (in a chroot:
        // "cannot change root filesystem propagation").
        if (refused.err.rfind("unshare: ", 0) == 0 || refused.err.rfind("mount: ", 0) == 0) {
            notMade = LastLines(refused.err, 2);
            continue;
        }
        EXPECT_EQ(refused.status, 2) << c.picture;
        EXPECT_TRUE(PrintedExactly(refused.err, "heatmap: cannot write the picture " + c.picture +
                                                    ": " + c.reason + "\n"));
        EXPECT_EQ(pty.Receive(300), "") << c.picture << ": the device was asked";
    }
    // The skip waits until after the loop, so the cases that need no mount have been checked by
    // then.
    if (!notMade.empty()) GTEST_SKIP() << "no read-only mount for the last case: " << notMade;
}

TEST(KeepPrograms, NumbersOnStandardOutputReplaceTheDrawing) {
    const Ran run = RunProgram({HEATMAP_DEMO_PATH, "--fps", "0", "--frames", "3", "--csv", "-"});
    ASSERT_EQ(run.status, 0) << LastLines(run.err);
    std::istringstream lines(run.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_EQ(all.size(), 4u) << "a header and three frames, nothing else";
    EXPECT_EQ(all[0].substr(0, 15), "time,r0c0,r0c1,");
    // 32 * 24 = 768 readings after the time make 769 fields and so 768 commas. The header is
    // counted as well, which ties its column names to the number of values.
    for (const std::string& line : all)
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 768) << line.substr(0, 40);
}

TEST(KeepPrograms, TheSnapshotIsWrittenHoweverTheRunEnds) {
    // Without --frames a run ends by a signal or a failure; the last frame's picture still comes.
    struct Case {
        const char* how;
        std::function<void(ChildProcess&, Pty&)> end;
        std::function<bool(int)> endedSo;
    };
    const Case cases[] = {
        {"SIGTERM", [](ChildProcess& heatmap, Pty&) { heatmap.Signal(SIGTERM); },
         [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM; }},
        {"a hang-up", [](ChildProcess&, Pty& pty) { pty.HangUp(); },
         [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 1; }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Pty pty;
        pty.Preset(termios2{});
        ChildProcess heatmap(
            {HEATMAP_PATH, "-d", pty.slavePath(), "--snapshot", dir / "last.png", "--scale", "1"});
        ASSERT_EQ(pty.Receive(), "@") << c.how;
        pty.Send(testing_support::KnownReply());
        // The second request means that the first frame is finished. Ending the run before it
        // could leave no frame to make a picture of.
        ASSERT_EQ(pty.Receive(), "@") << c.how << ": the frame was drawn";
        c.end(heatmap, pty);
        // The picture is written while the run ends, so the file may be read only once the process
        // is gone.
        const std::optional<int> status = heatmap.WaitForExit(10s);
        ASSERT_TRUE(status) << c.how;
        EXPECT_TRUE(c.endedSo(*status))
            << c.how << ": status " << *status << " " << LastLines(heatmap.Err());
        const auto png = testing_support::DecodePng(ReadFile(dir / "last.png"));
        EXPECT_TRUE(png.ok) << c.how << ": " << png.error;
        // With --scale 1 a reading is one pixel high, so the 24 rows of the frame give a height of
        // 24.
        EXPECT_EQ(png.height, 24u) << c.how;
    }
}

TEST(KeepPrograms, ASignalEndsAReplayWaitingForItsNextRecord) {
    // With --snapshot the signal is only noted at first; the picture of the frame drawn comes.
    TempDir dir;
    const std::string reply = testing_support::KnownReply();
    // Begins with the blank after the time, so that the same text can follow two different times
    // below. These lie 60 s apart, and without --speed the replay waits that long between the
    // frames.
    const std::string record = " " + std::to_string(reply.size()) + "\n" + reply + "\n";
    WriteFile(dir / "gap", "tavrel-recording 1\n2026-12-22T05:14:03.000000Z" + record +
                               "2026-12-22T05:15:03.000000Z" + record);
    ChildProcess heatmap({HEATMAP_PATH, "--replay", dir / "gap", "--snapshot", dir / "last.png"});
    // The result of the wait is not used: if the drawing does not come within 5 s, the next
    // assertion fails and prints what there is. That assertion also shows that the second frame
    // has not been drawn yet.
    testing_support::WaitFor(
        [&] { return heatmap.Out().size() >= testing_support::KnownDrawing().size(); }, 5s);
    ASSERT_TRUE(PrintedExactly(heatmap.Out(), testing_support::KnownDrawing()));
    heatmap.Signal(SIGTERM);
    // The limit of 2 s is far below the 60 s gap, so a program that finished its wait before
    // obeying the signal would fail here.
    const std::optional<int> status = heatmap.WaitForExit(2s);
    ASSERT_TRUE(status) << "still waiting for the next record after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_TRUE(testing_support::DecodePng(ReadFile(dir / "last.png")).ok);
}

TEST(KeepPrograms, TheSnapshotIsTheLastFrameRecorded) {
    TempDir dir;
    const Ran run = RunProgram({HEATMAP_DEMO_PATH, "--fps", "0", "--frames", "4", "--record",
                                dir / "r", "--snapshot", dir / "last.png", "--scale", "5"});
    ASSERT_EQ(run.status, 0) << LastLines(run.err);
    const std::vector<Record> records = ReadRecords(dir / "r");
    ASSERT_EQ(records.size(), 4u);
    // Records count from 0, so the fourth and last frame is records[3]. Its readings, parsed from
    // the recording, say what the picture must show.
    const std::vector<float> last = ParseReply(records[3].bytes);
    const auto png = testing_support::DecodePng(ReadFile(dir / "last.png"));
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.height, 24u * 5);
    for (size_t i = 0; i < 768; ++i) {
        // Takes the middle pixel of the reading's 5 by 5 square, away from the edges to its
        // neighbours. Reading 33 is column 1 of row 1: x = 33 % 32 * 5 + 2 = 7 and y = 33 / 32 * 5
        // + 2 = 7.
        const auto x = static_cast<uint32_t>(i % 32 * 5 + 2),
                   y = static_cast<uint32_t>(i / 32 * 5 + 2);
        // The expected colour uses the default Range, which fits because the demo was started
        // without an option for another. ASSERT stops at the first wrong pixel, where EXPECT could
        // report up to 768.
        ASSERT_EQ(png.At(x, y), *ColourOf(last[i], Range{})) << "reading " << i;
    }
}

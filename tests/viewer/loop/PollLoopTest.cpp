// The poll loop on a real port, with the test playing the device: whatever the device sends,
// a frame is drawn by the rules or the loop ends with an error that says what went wrong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/Viewer.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/ParseOutcome.hpp"
#include "tests/support/PollLoop.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/TempDir.hpp"
#include "viewer/keep/RecordingWriter.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/source/PortReplies.hpp"
#include "viewer/source/ReplayReplies.hpp"
#include "viewer/source/SensorLine.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::Pty;
using testing_support::RunPollLoop;

namespace {

enum class Then { NOTHING, HANG_UP, FALL_SILENT };

struct Fault {
    const char* name;
    std::string sent;  // the device's whole answer to the first request
    Then then;
    std::string drawn;  // the frame, when one is drawn
    std::string error;  // the one-line failure, when the loop ends with one
};

const std::string kGarbage("\x01\xfe\xff\x80\x1b[2J\x7f", 9);

std::vector<Fault> Faults() {
    const std::string blank = " ";
    const std::string light = "\u2591", dark = "\u2593";
    const std::string hangUpError =
        "reading or writing \"port\" failed: the device stopped answering (unplugged or reset)";
    return {
        {"hang-up mid-reply", "21|22|2", Then::HANG_UP, "", hangUpError},
        {"silent mid-reply", "21|22|2", Then::FALL_SILENT, "", hangUpError},
        {"no marker in 1 MiB", std::string(kMaxReplyBytes + 255, '7'), Then::NOTHING, "",
         "the reply grew to 1 MiB (1048576 bytes) without the \"@\" that ends it"},
        {"binary garbage", kGarbage + "|\n@", Then::NOTHING, "",
         "reading 1 of the frame is not a number: \"\\x01\\xfe\\xff\\x80\\x1b[2J\\x7f\""},
        {"NUL bytes", std::string("21\0x|\0|\n@", 9), Then::NOTHING, "",
         "reading 2 of the frame is not a number: \"\\x00\""},
        {"invalid UTF-8", "\xc3\x28|\n@", Then::NOTHING, "",
         "reading 1 of the frame is not a number: \"\\xc3(\""},
        {"a long piece", "21|" + std::string(5000, 'q') + "|\n@", Then::NOTHING, "",
         "reading 2 of the frame is not a number: \"" + std::string(40, 'q') + "\"..."},
        {"a long number", "2" + std::string(5000, '1') + "e-4999|\n@", Then::NOTHING, light, ""},
        {"nan and infinities", "nan|inf|-inf|21|\n@", Then::NOTHING, blank + blank + blank + light,
         ""},
        {"hex floats", "0x1.6p4|0x1Fp0|\n@", Then::NOTHING, light + dark, ""},
        {"too large", "21|1e39|\n@", Then::NOTHING, "",
         "reading 2 of the frame is out of range for a float: \"1e39\""},
        {"too small", "1e-50|\n@", Then::NOTHING, "",
         "reading 1 of the frame is out of range for a float: \"1e-50\""},
        {"a lone marker", "@", Then::NOTHING, "", ""},
        {"marker first", "@21|22|\n", Then::NOTHING, "",
         "reading 1 of the frame is not a number: \"@21\""},
    };
}

// A pseudo-terminal for the test to play the device on, and a port opened on it as the viewer
// opens the sensor's.
struct ViewerLine {
    ViewerLine() {
        port.SetDevice(pty.slavePath());
        ApplySensorSettings(port);
        port.Open();
    }
    Pty pty;
    vz::Tavrel::SerialPort port;
};

// Read system calls made so far by one thread of this process.
long ReadCallsOf(pid_t thread) {
    std::ifstream io("/proc/self/task/" + std::to_string(thread) + "/io");
    long reads = -1;
    for (std::string key; io >> key;) {
        if (key == "syscr:") io >> reads;
    }
    return reads;
}

// What each frame carried to the drawer.
struct KeptFrame {
    uint64_t number, skipped;
    std::string drawing;
};

class KeepingDrawer : public FrameOutput {
public:
    void Write(const Frame& frame) override {
        std::ostringstream drawing;
        DrawFrame(frame.readings, drawing);
        kept.push_back({frame.number, frame.skipped, drawing.str()});
    }
    std::vector<KeptFrame> kept;
};

// A reply that passes the 1 MiB limit inside one read, so that the rest of it, and its "@",
// are still waiting on the line when the loop gives it up.
void SendTooLongReply(const Pty& pty) {
    pty.Send(std::string(kMaxReplyBytes - 100, '7'));
    // All of it taken, twice in a row (bytes on their way to the slave are not counted).
    for (int quiet = 0; quiet < 2; quiet = pty.Unread() == 0 ? quiet + 1 : 0)
        std::this_thread::sleep_for(20ms);
    // Sent at once, behind a read that can take at most 255 of it.
    pty.Send(std::string(2000, '7') + "|\n@");
}

}  // namespace

TEST(PollLoop, KeepGoingSkipsBadRepliesAndCountsThem) {
    ViewerLine line;
    Pty& pty = line.pty;
    const std::vector<std::function<void()>> answers = {
        [&] { pty.Send("21|abc|\n@"); },
        [&] { pty.Send(testing_support::KnownReply(0)); },
        [&] { pty.Send("21|1e39|\n@"); },
        [&] { SendTooLongReply(pty); },
        [&] { pty.Send(testing_support::KnownReply(1)); },
    };
    std::string requests, afterwards;
    std::thread device([&] {
        for (const auto& answer : answers) {
            const std::string request = pty.Receive();
            requests += request;
            if (request != "@") break;
            answer();
        }
        afterwards = pty.Receive(300);
        // A loop that went wrong would wait for ever for an answer that does not come.
        if (requests != "@@@@@" || !afterwards.empty()) pty.HangUp();
    });
    PortReplies replies(line.port);
    KeepingDrawer drawer;
    LoopSettings settings;
    settings.frameLimit = 2;  // skipped replies are not frames
    settings.keepGoing = true;
    try {
        RunFrames(replies, drawer, settings);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    device.join();
    EXPECT_EQ(requests, "@@@@@") << "one request for each reply, good or bad";
    EXPECT_EQ(afterwards, "") << "asked again after the last frame";
    ASSERT_EQ(drawer.kept.size(), 2u);
    EXPECT_EQ(drawer.kept[0].number, 1u);
    EXPECT_EQ(drawer.kept[0].skipped, 1u);
    EXPECT_EQ(drawer.kept[0].drawing, testing_support::KnownDrawing(0));
    EXPECT_EQ(drawer.kept[1].number, 2u);
    EXPECT_EQ(drawer.kept[1].skipped, 3u) << "the rest of the long reply was taken for a reply";
    EXPECT_EQ(drawer.kept[1].drawing, testing_support::KnownDrawing(1));
}

TEST(PollLoop, KeepGoingSkipsAPieceWithMoreThanItsNumber) {
    // Without --keep-going each reads as its leading number, as always.
    const std::vector<std::pair<std::string, float>> junk = {
        {"22abc", 22},     {"30,5", 30}, {"22 33", 22},     {"1e", 1},
        {"22\x1b[2J", 22}, {"21\r", 21}, {{"22\0", 3}, 22}, {"0x1p4z", 16}};
    // Whole numbers all, in the forms the conversion takes.
    const std::vector<std::string> whole = {" 22", "nan", "-inf", "0x1.6p4", "2.5e1", "-0"};
    testing_support::TempDir dir;
    {
        RecordingWriter recording(dir / "r", false);
        for (const auto& [piece, leading] : junk) {
            const std::string reply = "21|" + piece + "|\n@";
            EXPECT_TRUE(testing_support::SameBits(ParseReply(reply), {21, leading}))
                << QuotePiece(piece);
            recording.Write(reply, {});
        }
        for (const std::string& piece : whole)
            recording.Write("21|" + piece + "|\n@", {});
    }
    ReplayReplies replies(dir / "r", 0);
    KeepingDrawer drawer;
    LoopSettings settings;
    settings.keepGoing = true;
    std::vector<uint64_t> told;
    settings.onSkipped = [&told](uint64_t skipped) { told.push_back(skipped); };
    RunFrames(replies, drawer, settings);
    EXPECT_EQ(told.size(), junk.size()) << "each told as it is skipped";
    EXPECT_EQ(told.empty() ? 0 : told.back(), junk.size());
    ASSERT_EQ(drawer.kept.size(), whole.size());
    EXPECT_EQ(drawer.kept[0].skipped, junk.size());
}

TEST(PollLoop, KeepGoingStillEndsOnALostDevice) {
    ViewerLine line;
    Pty& pty = line.pty;
    std::thread device([&] {
        if (pty.Receive() != "@") return;
        pty.Send("21|22|2");
        std::this_thread::sleep_for(50ms);
        pty.HangUp();
    });
    PortReplies replies(line.port);
    KeepingDrawer drawer;
    LoopSettings settings;
    settings.keepGoing = true;
    std::string error;
    try {
        RunFrames(replies, drawer, settings);
    } catch (const std::exception& e) {
        EXPECT_TRUE(vz::Tavrel::IsTransferError(e)) << e.what();
        error = DescribeFailure(e, "port");
    }
    device.join();
    EXPECT_EQ(error,
              "reading or writing \"port\" failed: the device stopped answering (unplugged or "
              "reset)");
    EXPECT_TRUE(drawer.kept.empty());
}

TEST(PollLoop, EveryFaultEndsByTheRules) {
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        ViewerLine line;
        Pty& pty = line.pty;
        vz::Tavrel::SerialPort& port = line.port;
        std::string requests, afterwards;
        long silentReads = 0;
        const pid_t loopThread = gettid();
        std::thread device([&] {
            requests = pty.Receive();
            pty.Send(fault.sent);
            if (fault.then == Then::FALL_SILENT) {
                std::this_thread::sleep_for(200ms);  // the reply's bytes have been taken
                const long before = ReadCallsOf(loopThread);
                afterwards = pty.Receive(1000, 0);
                silentReads = ReadCallsOf(loopThread) - before;
            }
            if (fault.then != Then::NOTHING) pty.HangUp();
        });
        std::ostringstream out;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        try {
            RunPollLoop(port, out, 1);
        } catch (const std::exception& e) {
            error = DescribeFailure(e, "port");
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        device.join();
        EXPECT_EQ(requests, "@");
        EXPECT_EQ(afterwards, "") << "asked again while the reply was incomplete";
        if (fault.then == Then::FALL_SILENT) {
            EXPECT_GE(silentReads, 5) << "reads in a silent second";
            EXPECT_LE(silentReads, 20) << "reads in a silent second";
        }
        EXPECT_EQ(error, fault.error);
        EXPECT_EQ(out.str(), fault.drawn);
        EXPECT_LT(seconds, fault.then == Then::FALL_SILENT ? 3.0 : 2.0);
    }
}

TEST(PollLoop, OutputThatFailsEndsTheLoop) {
    ViewerLine line;
    Pty& pty = line.pty;
    vz::Tavrel::SerialPort& port = line.port;
    std::thread device([&] {
        if (pty.Receive() == "@") pty.Send(testing_support::KnownReply());
    });
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_THROW(RunPollLoop(port, out), std::runtime_error);
    device.join();
    // The same again, for the text: a hang-up would throw a runtime_error too.
    std::thread again([&] {
        if (pty.Receive() == "@") pty.Send(testing_support::KnownReply());
    });
    std::string error;
    try {
        RunPollLoop(port, out);
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    again.join();
    EXPECT_EQ(error, "writing the frame to the output failed");
}

TEST(PollLoop, RequestsOneFrameAfterAnother) {
    ViewerLine line;
    Pty& pty = line.pty;
    vz::Tavrel::SerialPort& port = line.port;
    std::thread device([&] {
        for (int frame = 0; frame < 3; ++frame) {
            if (pty.Receive() != "@") return;
            pty.Send(testing_support::KnownReply(frame));
        }
    });
    std::ostringstream out;
    RunPollLoop(port, out, 3);
    device.join();
    EXPECT_EQ(out.str(), testing_support::KnownDrawing(0) + testing_support::KnownDrawing(1) +
                             testing_support::KnownDrawing(2));
}

// A reply that arrives a byte at a time is gathered in a few reads rather than one per byte, and
// drawn whole.
TEST(PollLoop, ATrickleIsGatheredInFewReads) {
    ViewerLine line;
    const std::string reply = testing_support::KnownReply();
    std::thread device([&] {
        if (line.pty.Receive() != "@") return;
        for (char byte : reply) {
            line.pty.Send(std::string(1, byte));
            std::this_thread::sleep_for(20us);
        }
    });
    std::ostringstream out;
    const long before = ReadCallsOf(gettid());
    RunPollLoop(line.port, out, 1);
    const long reads = ReadCallsOf(gettid()) - before;
    device.join();
    EXPECT_EQ(out.str(), testing_support::KnownDrawing());
    EXPECT_LT(reads, static_cast<long>(reply.size() / 4))
        << "reads for " << reply.size() << " bytes";
}

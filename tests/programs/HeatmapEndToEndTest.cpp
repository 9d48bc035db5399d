// The real heatmap binary against a device played by the test on a pseudo-terminal, which the
// program finds as /dev/ttyACM0 inside a private mount namespace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/Frames.hpp"
#include "tests/support/ProcessUsage.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/Sandbox.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::KnownDrawing;
using testing_support::KnownReply;
using testing_support::ProcessUsage;
using testing_support::Pty;
using testing_support::SandboxedProgram;
using testing_support::UsageOf;

namespace {

// The test plays the device: it takes a request with pty.Receive() and answers with pty.Send()
// while the program runs in the sandbox. Start() has to come before program is used, as the
// pointer is null until then.
class Heatmap : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from here and GoogleTest then leaves out the test body, so Start() is
        // not reached where the sandbox cannot be made.
        if (auto reason = SandboxedProgram::Unavailable()) GTEST_SKIP() << *reason;
        pty.Preset(termios2{});  // raw until the program configures it: nothing echoed back
    }
    void Start(bool withDevice = true) {
        sandbox.emplace(HEATMAP_PATH, withDevice ? pty.slavePath() : "");
        program = &sandbox->process();
    }
    int ExitCode(std::chrono::milliseconds limit) { return program->ExitCode(limit); }

    Pty pty;
    // Declared after pty and so destroyed before it: the sandbox goes while the terminal still
    // exists.
    std::optional<SandboxedProgram> sandbox;
    testing_support::ChildProcess* program = nullptr;
};

}  // namespace

TEST_F(Heatmap, DrawsEachFrameAfterOneRequest) {
    Start();
    std::string expected;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(pty.Receive(), "@") << "frame " << frame;
        pty.Send(KnownReply(frame));
        expected += KnownDrawing(frame);
    }
    EXPECT_EQ(pty.Receive(), "@") << "the request for the fourth frame";
    // The request and the drawing reach the test by different ways, so the fourth request does not
    // prove that all output has been collected. 72 lines are 3 frames of 24.
    ASSERT_TRUE(program->WaitForLines(72, 5s));
    EXPECT_EQ(program->Out(), expected);
    EXPECT_EQ(program->Err(), "");
}

TEST_F(Heatmap, JoinsAReplyThatArrivesInPiecesWithPauses) {
    Start();
    ASSERT_EQ(pty.Receive(), "@");
    const std::string reply = KnownReply();
    // The cuts fall every 97 bytes, wherever a reading happens to end. The piece starting at 97 *
    // 20 = 1940, the 21st, is followed by the long pause; substr shortens the last piece to what
    // is left.
    for (size_t at = 0; at < reply.size(); at += 97) {
        pty.Send(reply.substr(at, 97));
        // One long pause lets several reads come back empty in the middle of the reply.
        std::this_thread::sleep_for(at == 97 * 20 ? 350ms : 2ms);
    }
    EXPECT_EQ(pty.Receive(), "@");
    ASSERT_TRUE(program->WaitForLines(24, 5s));
    EXPECT_EQ(program->Out(), KnownDrawing());
}

TEST_F(Heatmap, BytesAfterTheMarkerBeginTheNextFrame) {
    Start();
    ASSERT_EQ(pty.Receive(), "@");
    pty.Send(KnownReply(0));
    std::this_thread::sleep_for(100ms);  // drawn and asked again before the next bytes come
    const std::string next = KnownReply(1);
    pty.Send(next.substr(0, 1000));
    // This request was written during the pause and is read late. The 1000 bytes sent after it
    // must be kept for frame 1; if they were dropped, its drawing would not match.
    EXPECT_EQ(pty.Receive(), "@");
    pty.Send(next.substr(1000));
    ASSERT_TRUE(program->WaitForLines(48, 5s));
    EXPECT_EQ(program->Out(), KnownDrawing(0) + KnownDrawing(1));
}

TEST_F(Heatmap, PieceThatIsNoNumberEndsItWithOneLine) {
    Start();
    ASSERT_EQ(pty.Receive(), "@");
    // Readings are counted from 1, so abc is reading 2. The 30.5 before it is valid, yet nothing
    // of the frame may be drawn.
    pty.Send("30.5|abc|31|\n@");
    EXPECT_EQ(ExitCode(2s), 1);
    EXPECT_EQ(program->Err(), "heatmap: reading 2 of the frame is not a number: \"abc\"\n");
    EXPECT_EQ(program->Out(), "");
}

TEST_F(Heatmap, HangUpEndsItWithOneLine) {
    Start();
    ASSERT_EQ(pty.Receive(), "@");
    pty.Send("30.5|31|");  // in the middle of a reply
    std::this_thread::sleep_for(50ms);
    pty.HangUp();
    EXPECT_EQ(ExitCode(2s), 1);
    EXPECT_EQ(program->Err(),
              "heatmap: reading or writing \"/dev/ttyACM0\" failed: the device stopped answering "
              "(unplugged or reset)\n");
}

TEST_F(Heatmap, MissingDeviceEndsItWithTheLibrarysText) {
    Start(false);
    EXPECT_EQ(ExitCode(2s), 1);
    // The line number in the message is left open, so edits to that source do not break the test;
    // ^ and $ make the partial match cover the whole text.
    EXPECT_TRUE(testing::internal::RE::PartialMatch(
        program->Err(),
        "^heatmap: src/SerialPort\\.cpp:[0-9]+: Could not open device \"/dev/ttyACM0\"\\. Is the "
        "device name correct and do you have read/write permissions\\?\n$"))
        << program->Err();
}

TEST_F(Heatmap, SilentDeviceIsAskedOnceAndPolledTenTimesASecond) {
    Start();
    ASSERT_EQ(pty.Receive(), "@");
    std::this_thread::sleep_for(200ms);  // settled into its reads
    const ProcessUsage before = UsageOf(program->pid());
    const std::string more = pty.Receive(2000, 0);
    const ProcessUsage after = UsageOf(program->pid());
    EXPECT_EQ(more, "") << "the request was sent again";
    // Ten reads a second make about 20 in the 2 s of silence; the bounds of 10 and 30 leave room
    // for a slow or uneven machine.
    const long reads = after.reads - before.reads;
    EXPECT_GE(reads, 10) << "2 s of silence";
    EXPECT_LE(reads, 30) << "2 s of silence";
    EXPECT_LE(after.ticks - before.ticks, 10) << "CPU ticks in 2 s: a busy loop";
    EXPECT_EQ(program->WaitForExit(0ms), std::nullopt) << "it must still be waiting";
}

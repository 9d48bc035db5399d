// Requests beyond moving data: what each sends, and how each refuses and fails.
#include <asm/ioctls.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "LibraryExpect.hpp"
#include "Tavrel/SerialPort.hpp"
#include "support/IoctlRecorder.hpp"
#include "support/Pty.hpp"

using namespace vz::Tavrel;
using testing_support::FakeIoctl;
using testing_support::KernelIoctl;
using testing_support::Pty;
using testing_support::RecordedIoctls;
using testing_support::ResetIoctls;
using testing_support::ThrowsLibraryException;

namespace {

// A member that needs an OPEN port and makes one device request.
struct Call {
    // Spelled as in the library's messages, because the tests append the rest of the expected text
    // to it.
    const char* name;
    std::function<void(SerialPort&)> make;
    // The ioctl by which the tests look up or fake this call.
    unsigned long request;
};

// The three flushes share one request and differ only in its argument, which
// FlushesDiscardTheirQueue checks.
const Call kCalls[] = {
    {"FlushInput()", [](SerialPort& p) { p.FlushInput(); }, TCFLSH},
    {"FlushOutput()", [](SerialPort& p) { p.FlushOutput(); }, TCFLSH},
    {"FlushBoth()", [](SerialPort& p) { p.FlushBoth(); }, TCFLSH},
    {"Drain()", [](SerialPort& p) { p.Drain(); }, TCSBRK},
};

class LineControl : public ::testing::Test {
protected:
    void SetUp() override {
        ResetIoctls();
        port.SetTimeout(0);
        port.Open();
    }
    void TearDown() override { ResetIoctls(); }
    // Polls for up to five seconds, since bytes sent through the pty need not be readable at once.
    // More bytes than wanted also end the loop, but then fail the assertion.
    void WaitForWaiting(int32_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (port.Available() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(port.Available(), count);
    }
    // Declared before the port, which takes its path from it and is destroyed first.
    Pty pty;
    SerialPort port{pty.slavePath(), BaudRate::B_460800};
};

}  // namespace

TEST_F(LineControl, FlushesDiscardTheirQueue) {
    struct Case {
        const char* name;
        std::function<void(SerialPort&)> flush;
        long queue;
        bool inputDiscarded;
    };
    const Case cases[] = {
        {"input", [](SerialPort& p) { p.FlushInput(); }, TCIFLUSH, true},
        {"output", [](SerialPort& p) { p.FlushOutput(); }, TCOFLUSH, false},
        {"both", [](SerialPort& p) { p.FlushBoth(); }, TCIOFLUSH, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty.Send("stale");
        WaitForWaiting(5);
        // Forgets the requests made so far, so that exactly one flush is expected below.
        ResetIoctls();
        c.flush(port);
        const auto flushes = RecordedIoctls(TCFLSH);
        ASSERT_EQ(flushes.size(), 1u);
        EXPECT_EQ(flushes[0].value, c.queue);
        // Flushing only the output must leave the five unread bytes of "stale" in place.
        EXPECT_EQ(port.Available(), c.inputDiscarded ? 0 : 5);
        // After the output case "stale" is still queued; without this flush ten bytes would be
        // waiting instead of five.
        port.FlushInput();
        pty.Send("fresh");
        WaitForWaiting(5);
        std::string data;
        port.Read(data);
        EXPECT_EQ(data, "fresh");
    }
}

TEST_F(LineControl, DrainWaitsForTheOutputAndSendsNoBreak) {
    port.Write("sent");
    port.Drain();
    const auto requests = RecordedIoctls(TCSBRK);
    ASSERT_EQ(requests.size(), 1u);
    // On Linux, TCSBRK with a non-zero argument only waits until the output has been sent, which
    // is how tcdrain works.
    EXPECT_EQ(requests[0].value, 1) << "0 would send a break";
    EXPECT_EQ(pty.Receive(), "sent");
}

// Covers three ways of not being open: never opened, failed while opening, and opened then closed.
TEST_F(LineControl, EveryCallRefusesAPortThatIsNotOpen) {
    SerialPort never(pty.slavePath(), BaudRate::B_9600);
    // Closed with its descriptor held, after a failed Open: the state is what counts.
    SerialPort failed(pty.slavePath(), BaudRate::B_9600);
    // The value 9 makes Open throw below, which leaves this port in the failed state.
    failed.SetParity(static_cast<Parity>(9));
    EXPECT_THROW(failed.Open(), Exception);
    port.Close();
    for (SerialPort* closed : {&never, &failed, &port}) {
        ResetIoctls();
        for (const Call& call : kCalls) {
            EXPECT_TRUE(ThrowsLibraryException(
                [&] { call.make(*closed); },
                std::string(call.name) + " called but state != OPEN. Please call Open() first."));
            // The refusal must come before the device is touched, so no request may be recorded.
            EXPECT_TRUE(RecordedIoctls(call.request).empty()) << call.name;
        }
    }
}

TEST_F(LineControl, AFailedRequestCarriesTheSystemText) {
    for (const Call& call : kCalls) {
        ResetIoctls();
        // Fails as the system call does, with -1 and errno set; the text for EIO must then follow
        // the call's name.
        FakeIoctl(call.request, [](int, void*) {
            errno = EIO;
            return -1;
        });
        EXPECT_TRUE(ThrowsLibraryException([&] { call.make(port); },
                                           std::string(call.name) + ": Input/output error"));
    }
}

TEST_F(LineControl, ARequestInterruptedBySignalIsMadeAgain) {
    for (const Call& call : kCalls) {
        ResetIoctls();
        int interruptions = 2;
        const unsigned long request = call.request;
        // The counter is captured by reference so that it lasts from one attempt to the next. It
        // goes 2, 1, 0: two attempts fail with EINTR and the third reaches the kernel.
        FakeIoctl(request, [&interruptions, request](int fd, void* argument) {
            if (interruptions-- > 0) {
                errno = EINTR;
                return -1;
            }
            return KernelIoctl(fd, request, argument);
        });
        EXPECT_NO_THROW(call.make(port)) << call.name;
        // Faked attempts are recorded too, so two interruptions and one success make three.
        EXPECT_EQ(RecordedIoctls(request).size(), 3u) << call.name;
    }
}

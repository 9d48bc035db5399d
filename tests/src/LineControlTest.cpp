// Requests beyond moving data: what each sends, and how each refuses and fails.
#include <asm/ioctls.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <chrono>
#include <functional>
#include <thread>

#include <Tavrel/SerialPort.hpp>
#include "tests/support/Pty.hpp"
#include "tests/support/Wait.hpp"
#include "tests/support/serial/Expect.hpp"
#include "tests/support/serial/IoctlRecorder.hpp"
#include "tests/support/serial/SignalStorm.hpp"

using namespace vz::heatmap;

using namespace vz::Tavrel;
using testing_support::FakeIoctl;
using testing_support::IoctlCall;
using testing_support::KernelIoctl;
using testing_support::Pty;
using testing_support::RecordedIoctls;
using testing_support::ResetIoctls;
using testing_support::SignalStorm;
using testing_support::ThrowsLibraryException;

namespace {

// A member that needs an OPEN port; request is the first device request it makes, and
// refusedByPty the requests a pseudo-terminal refuses, which tests answer in its place.
struct Call {
    const char* name;
    std::function<void(SerialPort&)> make;
    unsigned long request;
    std::vector<unsigned long> refusedByPty;
};

// Each name is also the start of the expected error text, as in "Drain() called but state != OPEN"
// and "Drain(): Input/output error", so it must match what the port writes. SetLowLatency() reads
// the driver's record before writing it back, which is why it lists two requests to be answered.
const Call kCalls[] = {
    {"FlushInput()", [](SerialPort& p) { p.FlushInput(); }, TCFLSH, {}},
    {"FlushOutput()", [](SerialPort& p) { p.FlushOutput(); }, TCFLSH, {}},
    {"FlushBoth()", [](SerialPort& p) { p.FlushBoth(); }, TCFLSH, {}},
    {"Drain()", [](SerialPort& p) { p.Drain(); }, TCSBRK, {}},
    {"SendBreak()", [](SerialPort& p) { p.SendBreak(1); }, TIOCSBRK, {}},
    {"SetDtr()", [](SerialPort& p) { p.SetDtr(true); }, TIOCMBIS, {TIOCMBIS}},
    {"SetRts()", [](SerialPort& p) { p.SetRts(false); }, TIOCMBIC, {TIOCMBIC}},
    {"GetModemLines()", [](SerialPort& p) { p.GetModemLines(); }, TIOCMGET, {TIOCMGET}},
    {"SetLowLatency()",
     [](SerialPort& p) { p.SetLowLatency(true); },
     TIOCGSERIAL,
     {TIOCGSERIAL, TIOCSSERIAL}},
};

// Answers request as a device with modem lines and a serial driver would: success.
void Accept(unsigned long request) {
    // An answered request is still recorded, so tests can count it and look at its value
    // afterwards.
    FakeIoctl(request, [](int, void*) { return 0; });
}

// Answers TIOCMGET with these line bits.
void ReportLines(int bits) {
    // TIOCMGET hands over a pointer to an int and expects the line bits to be stored there. The
    // bits are captured by value, because the answer is used after this function has returned.
    FakeIoctl(TIOCMGET, [bits](int, void* argument) {
        *static_cast<int*>(argument) = bits;
        return 0;
    });
}

// Opens a port on a pseudo-terminal with the request recorder reset before and after each test,
// since answers and records are kept outside the fixture and would reach the next test. The
// timeout is set before Open, which an open port would refuse, and 0 makes reads return at once
// with what is there.
class LineControl : public ::testing::Test {
protected:
    void SetUp() override {
        ResetIoctls();
        port.SetTimeout(0);
        port.Open();
    }
    void TearDown() override { ResetIoctls(); }
    // Bytes sent by the other side arrive a little later, so this waits for them with a limit of
    // five seconds. The assertion then demands the exact number, which also catches leftover
    // bytes. When it fails it leaves only this helper, and the calling test goes on.
    void WaitForWaiting(int32_t count) {
        testing_support::WaitFor([&] { return port.Available() >= count; },
                                 std::chrono::seconds(5));
        ASSERT_EQ(port.Available(), count);
    }
    // Must be declared before port, whose initializer asks it for the slave path; members are
    // built in the order of their declaration.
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
        // Forgets the requests made so far, so that the single TCFLSH found below belongs to this
        // flush.
        ResetIoctls();
        c.flush(port);
        const auto flushes = RecordedIoctls(TCFLSH);
        ASSERT_EQ(flushes.size(), 1u);
        EXPECT_EQ(flushes[0].value, c.queue);
        EXPECT_EQ(port.Available(), c.inputDiscarded ? 0 : 5);
        // The output case leaves its five stale bytes waiting. Without this flush the next wait
        // would find ten bytes where it expects five.
        port.FlushInput();
        pty.Send("fresh");
        WaitForWaiting(5);
        std::string data;
        port.Read(data);
        EXPECT_EQ(data, "fresh");
    }
}

// On Linux, TCSBRK with a nonzero argument waits until the output has been sent, as tcdrain does.
// Receiving "sent" afterwards shows that the data was passed on and not thrown away.
TEST_F(LineControl, DrainWaitsForTheOutputAndSendsNoBreak) {
    port.Write("sent");
    port.Drain();
    const auto requests = RecordedIoctls(TCSBRK);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value, 1) << "0 would send a break";
    EXPECT_EQ(pty.Receive(), "sent");
}

TEST_F(LineControl, SendBreakHoldsTheBreakForTheTimeGiven) {
    const auto start = std::chrono::steady_clock::now();
    {
        // Signals keep arriving during the 40 ms break. A sleep that ended at the first of them
        // would stop far short of the 40 ms checked below.
        SignalStorm storm(std::chrono::milliseconds(3));  // the sleep goes on after each
        port.SendBreak(40);
    }
    // Only the lower limit is checked, because scheduling may lengthen the sleep by any amount.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    std::vector<unsigned long> requests;
    // Keeps just the two break requests, in the order they were made, so the comparison proves
    // that the break is started once and ended once after it.
    for (const IoctlCall& call : RecordedIoctls()) {
        if (call.request == TIOCSBRK || call.request == TIOCCBRK) requests.push_back(call.request);
    }
    EXPECT_EQ(requests, (std::vector<unsigned long>{TIOCSBRK, TIOCCBRK}));
    EXPECT_TRUE(ThrowsLibraryException([&] { port.SendBreak(-1); },
                                       "SendBreak() called with a negative duration."));
}

// What a pseudo-terminal answers, which has no modem lines and no serial driver.
TEST_F(LineControl, APtyRefusesModemLinesAndLatencyWithTheSystemText) {
    // The pseudo-terminal fails these requests with ENOTTY. The port must turn that into the
    // member's name, a colon and the system's text for the error.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"SetDtr()", [&] { port.SetDtr(true); }},
        {"SetDtr()", [&] { port.SetDtr(false); }},
        {"SetRts()", [&] { port.SetRts(true); }},
        {"GetModemLines()", [&] { port.GetModemLines(); }},
        {"SetLowLatency()", [&] { port.SetLowLatency(true); }},
    };
    for (const auto& [name, call] : refused) {
        EXPECT_TRUE(
            ThrowsLibraryException(call, std::string(name) + ": Inappropriate ioctl for device"));
    }
    // A refused request throws but does not close the port.
    EXPECT_EQ(port.GetState(), State::OPEN);
}

TEST_F(LineControl, ModemLineSettersSendTheirBit) {
    struct Case {
        std::function<void(SerialPort&)> set;
        unsigned long request;
        long bits;
    };
    const Case cases[] = {
        {[](SerialPort& p) { p.SetDtr(true); }, TIOCMBIS, TIOCM_DTR},
        {[](SerialPort& p) { p.SetDtr(false); }, TIOCMBIC, TIOCM_DTR},
        {[](SerialPort& p) { p.SetRts(true); }, TIOCMBIS, TIOCM_RTS},
        {[](SerialPort& p) { p.SetRts(false); }, TIOCMBIC, TIOCM_RTS},
    };
    // Switching a line on uses TIOCMBIS and switching it off uses TIOCMBIC, each with the bit of
    // that line alone. Neither request touches lines outside its mask, so DTR can change without
    // disturbing RTS.
    for (const Case& c : cases) {
        ResetIoctls();
        Accept(TIOCMBIS);
        Accept(TIOCMBIC);
        c.set(port);
        const auto sent = RecordedIoctls(c.request);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value, c.bits);
        EXPECT_EQ(RecordedIoctls(c.request == TIOCMBIS ? TIOCMBIC : TIOCMBIS).size(), 0u);
    }
}

TEST_F(LineControl, ModemLinesAreReadBitByBit) {
    struct Case {
        int bits;
        ModemLines lines;
    };
    // The six booleans stand for cts, dsr, ri, cd, dtr and rts, in that order. Setting one bit at
    // a time exposes two swapped lines, which the rows for 0 and ~0 would miss. The row with
    // TIOCM_LE, TIOCM_ST and TIOCM_SR shows that bits without a member are ignored.
    const Case cases[] = {
        {0, {false, false, false, false, false, false}},
        {TIOCM_CTS, {true, false, false, false, false, false}},
        {TIOCM_DSR, {false, true, false, false, false, false}},
        {TIOCM_RI, {false, false, true, false, false, false}},
        {TIOCM_CD, {false, false, false, true, false, false}},
        {TIOCM_DTR, {false, false, false, false, true, false}},
        {TIOCM_RTS, {false, false, false, false, false, true}},
        {TIOCM_LE | TIOCM_ST | TIOCM_SR, {false, false, false, false, false, false}},
        {~0, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        ReportLines(c.bits);
        const ModemLines got = port.GetModemLines();
        EXPECT_EQ(got.cts, c.lines.cts) << c.bits;
        EXPECT_EQ(got.dsr, c.lines.dsr) << c.bits;
        EXPECT_EQ(got.ri, c.lines.ri) << c.bits;
        EXPECT_EQ(got.cd, c.lines.cd) << c.bits;
        EXPECT_EQ(got.dtr, c.lines.dtr) << c.bits;
        EXPECT_EQ(got.rts, c.lines.rts) << c.bits;
    }
}

// SetLowLatency reads the driver's record, changes ASYNC_LOW_LATENCY in its flags and writes the
// record back. The other flags must survive the round trip, and the record is written even when
// the flag already has the wanted value, as in the second row.
TEST_F(LineControl, LowLatencyChangesOnlyItsFlag) {
    struct Case {
        int driverFlags;
        bool on;
        long sentFlags;
    };
    const int others = ASYNC_SPD_HI | ASYNC_SKIP_TEST;
    const Case cases[] = {
        {others, true, others | ASYNC_LOW_LATENCY},
        {others | ASYNC_LOW_LATENCY, true, others | ASYNC_LOW_LATENCY},
        {others | ASYNC_LOW_LATENCY, false, others},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        ResetIoctls();
        FakeIoctl(TIOCGSERIAL, [&c](int, void* argument) {
            auto* serial = static_cast<serial_struct*>(argument);
            serial->flags = c.driverFlags;
            serial->baud_base = 115200;
            return 0;
        });
        Accept(TIOCSSERIAL);
        port.SetLowLatency(c.on);
        const auto sent = RecordedIoctls(TIOCSSERIAL);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value, c.sentFlags) << c.driverFlags << " " << c.on;
    }
}

// Tries three ways of not being open: never opened, failed while opening, and opened then closed.
TEST_F(LineControl, EveryCallRefusesAPortThatIsNotOpen) {
    SerialPort never(pty.slavePath(), BaudRate::B_9600);
    // Closed with its descriptor held, after a failed Open: the state is what counts.
    SerialPort failed(pty.slavePath(), BaudRate::B_9600);
    failed.SetParity(static_cast<Parity>(9));
    EXPECT_THROW(failed.Open(), Exception);
    port.Close();
    for (SerialPort* closed : {&never, &failed, &port}) {
        ResetIoctls();
        for (const Call& call : kCalls) {
            EXPECT_TRUE(ThrowsLibraryException(
                [&] { call.make(*closed); },
                std::string(call.name) + " called but state != OPEN. Please call Open() first."));
            // The state is checked before the device is asked, so the first request of the member
            // must not appear in the record.
            EXPECT_TRUE(RecordedIoctls(call.request).empty()) << call.name;
        }
        // The caller's string must keep its content when ReadUntil refuses.
        std::string data = "kept";
        EXPECT_TRUE(ThrowsLibraryException(
            [&] { closed->ReadUntil(data, '@', std::chrono::milliseconds(0)); },
            "ReadUntil() called but state != OPEN. Please call Open() first."));
        EXPECT_EQ(data, "kept");
    }
}

TEST_F(LineControl, AFailedRequestCarriesTheSystemText) {
    for (const Call& call : kCalls) {
        ResetIoctls();
        // EIO is not an interruption, so the member must give up and throw instead of trying
        // again. For SetLowLatency() this is the read of the driver's record.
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
        // Answers what a pseudo-terminal would refuse, including the later TIOCSSERIAL of
        // SetLowLatency(). This comes before the interrupting answer below, which has to be the
        // one in force for the first request.
        for (unsigned long refused : call.refusedByPty) {
            Accept(refused);
        }
        int interruptions = 2;
        const unsigned long request = call.request;
        const bool kernelAnswers = call.refusedByPty.empty();
        // Fails twice with EINTR and then succeeds: the counter is 2, 1 and 0 at the three
        // attempts, which is why three requests are expected. The last attempt goes to the kernel
        // where a pseudo-terminal supports the request, and is otherwise answered with success.
        FakeIoctl(request, [&interruptions, request, kernelAnswers](int fd, void* argument) {
            if (interruptions-- > 0) {
                errno = EINTR;
                return -1;
            }
            return kernelAnswers ? KernelIoctl(fd, request, argument) : 0;
        });
        EXPECT_NO_THROW(call.make(port)) << call.name;
        EXPECT_EQ(RecordedIoctls(request).size(), 3u) << call.name;
    }
}

/*
 * Checks which terminal settings a SerialPort sends to its device, by opening it on the slave side
 * of a pseudo-terminal. The fixture first gives the slave settings opposed to the port's defaults,
 * so that a matching bit shows the port's own work. After Open or a setter, results are read in
 * two places: pty.Applied() gives what the device ended up with, and RecordedTcsets2() gives the
 * last record sent and the number of sends. Character size and parity are read from the sent
 * record, because a Linux pseudo-terminal forces CS8 and clears PARENB whatever it is asked.
 */
#include <gtest/gtest.h>

#include <functional>

#include <Tavrel/SerialPort.hpp>
#include "tests/support/Pty.hpp"
#include "tests/support/serial/IoctlRecorder.hpp"

using namespace vz::heatmap;

using namespace vz::Tavrel;
using testing_support::Pty;
using testing_support::RecordedTcsets2;
using testing_support::ResetRecordedTcsets2;

namespace {

constexpr tcflag_t kInputTranslation = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL;
constexpr tcflag_t kSoftwareFlow = IXON | IXOFF | IXANY;
constexpr tcflag_t kLocalCleared = ICANON | ECHO | ECHOE | ECHONL | ISIG;

// The slave set to the opposite of what a default port must set, plus bits the port must
// leave alone, so that each expectation holds only if the port itself changed the bit.
termios2 Opposite() {
    termios2 tty{};
    tty.c_iflag = kInputTranslation | kSoftwareFlow | IGNPAR | INPCK;
    tty.c_oflag = OPOST | ONLCR;
    tty.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL | B9600;
    tty.c_lflag = kLocalCleared | IEXTEN | ECHOK;
    // VTIME 7 and VMIN 9 differ from the 0 and 1 that a default port must write, so both have to
    // be replaced. VINTR 3 is one of the values that must come through untouched.
    tty.c_cc[VINTR] = 3;
    tty.c_cc[VTIME] = 7;
    tty.c_cc[VMIN] = 9;
    tty.c_ispeed = tty.c_ospeed = 9600;
    return tty;
}

// The recorder is reset after the preset, so that a test's call count starts at zero whatever the
// preset itself may have recorded.
class LineConfig : public ::testing::Test {
protected:
    void SetUp() override {
        pty.Preset(Opposite());
        ResetRecordedTcsets2();
    }
    Pty pty;
};

}  // namespace

TEST_F(LineConfig, DefaultsMakeARawEightNOneLine) {
    SerialPort port(pty.slavePath(), BaudRate::B_57600);
    port.Open();
    const termios2 sent = RecordedTcsets2().last;
    EXPECT_EQ(sent.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(sent.c_cflag & PARENB, 0u);
    EXPECT_NE(sent.c_cflag & PARODD, 0u) << "NONE leaves PARODD as the device had it";

    const termios2 tty = pty.Applied();
    EXPECT_EQ(tty.c_cflag & (CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tty.c_cflag & (CREAD | CLOCAL | BOTHER),
              static_cast<tcflag_t>(CREAD | CLOCAL | BOTHER));
    // The preset's B9600 has bits inside this mask and BOTHER has none, so zero shows that the old
    // speed code was replaced and not merely combined with BOTHER.
    EXPECT_EQ(tty.c_cflag & 0x000F, 0u);
    EXPECT_EQ(tty.c_ispeed, 57600u);
    EXPECT_EQ(tty.c_ospeed, 57600u);
    EXPECT_EQ(tty.c_oflag, 0u);
    EXPECT_EQ(tty.c_cc[VMIN], 1);
    EXPECT_EQ(tty.c_cc[VTIME], 0);
    EXPECT_EQ(tty.c_lflag & kLocalCleared, 0u);
    EXPECT_EQ(tty.c_iflag & (kInputTranslation | kSoftwareFlow), 0u);
    // Left as they were.
    EXPECT_EQ(tty.c_iflag & (IGNPAR | INPCK), static_cast<tcflag_t>(IGNPAR | INPCK));
    EXPECT_NE(tty.c_cflag & HUPCL, 0u);
    EXPECT_EQ(tty.c_lflag & (IEXTEN | ECHOK), static_cast<tcflag_t>(IEXTEN | ECHOK));
    EXPECT_EQ(tty.c_cc[VINTR], 3);
}

TEST_F(LineConfig, EachSettingSetsItsBits) {
    struct Case {
        const char* name;
        NumDataBits dataBits;
        Parity parity;
        NumStopBits stopBits;
        HardwareFlowControl hardware;
        SoftwareFlowControl software;
        tcflag_t size;
        tcflag_t parityBits;  // PARENB | PARODD as sent
        bool twoStops, rtsCts, xonXoff;
    };
    // The names read as data bits, parity and stop bits: 6O2 is six bits, odd parity and two
    // stops, hence CS6, PARENB | PARODD and twoStops true.
    const Case cases[] = {
        {"5E1", NumDataBits::FIVE, Parity::EVEN, NumStopBits::ONE, HardwareFlowControl::OFF,
         SoftwareFlowControl::OFF, CS5, PARENB, false, false, false},
        {"6O2", NumDataBits::SIX, Parity::ODD, NumStopBits::TWO, HardwareFlowControl::OFF,
         SoftwareFlowControl::OFF, CS6, PARENB | PARODD, true, false, false},
        {"7E1 rts/cts", NumDataBits::SEVEN, Parity::EVEN, NumStopBits::ONE, HardwareFlowControl::ON,
         SoftwareFlowControl::OFF, CS7, PARENB, false, true, false},
        {"8N1 xon/xoff", NumDataBits::EIGHT, Parity::NONE, NumStopBits::ONE,
         HardwareFlowControl::OFF, SoftwareFlowControl::ON, CS8, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        termios2 preset = Opposite();
        // Starts from cleared bits, so that a case expecting them set proves the port set them.
        // PARODD has to go as well: Parity::NONE leaves it alone, and the 8N1 case would otherwise
        // find it set where it expects 0.
        preset.c_cflag &= ~(CSTOPB | CRTSCTS | PARODD);
        preset.c_iflag &= ~kSoftwareFlow;
        pty.Preset(preset);
        SerialPort port(pty.slavePath(), BaudRate::B_9600, c.dataBits, c.parity, c.stopBits,
                        c.hardware, c.software);
        port.Open();
        const termios2 sent = RecordedTcsets2().last;
        EXPECT_EQ(sent.c_cflag & CSIZE, c.size);
        EXPECT_EQ(sent.c_cflag & (PARENB | PARODD), c.parityBits);
        const termios2 tty = pty.Applied();
        EXPECT_EQ((tty.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_EQ((tty.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ(tty.c_iflag & kSoftwareFlow, c.xonXoff ? kSoftwareFlow : 0u);
    }
}

// The driver counts VTIME in tenths of a second, so milliseconds are divided by 100 and rounded
// down: 199 becomes 1, and 99 becomes 0, which with VMIN 0 makes a read return at once. The value
// -1 gives VTIME 0 and VMIN 1, a read that waits for its first byte without limit. The largest
// timeout, 25500, gives 255, the most that one control character holds.
TEST_F(LineConfig, TimeoutBecomesTenthsOfASecond) {
    struct Case {
        int32_t timeout;
        int vtime, vmin;
    };
    const Case cases[] = {{-1, 0, 1},  {0, 0, 0},   {1, 0, 0},   {99, 0, 0},
                          {100, 1, 0}, {150, 1, 0}, {199, 1, 0}, {25500, 255, 0}};
    for (const Case& c : cases) {
        SerialPort port(pty.slavePath(), BaudRate::B_9600);
        // The timeout has to be set before Open, because an open port refuses SetTimeout.
        port.SetTimeout(c.timeout);
        port.Open();
        const termios2 tty = pty.Applied();
        EXPECT_EQ(tty.c_cc[VTIME], c.vtime) << c.timeout;
        EXPECT_EQ(tty.c_cc[VMIN], c.vmin) << c.timeout;
    }
}

// Table speeds and custom speeds both end up as plain numbers in c_ispeed and c_ospeed with BOTHER
// as the speed code, so a number without a B constant, such as 123457, works the same way as
// 460800.
TEST_F(LineConfig, SpeedsAreWrittenAsNumbers) {
    struct Case {
        std::function<void(SerialPort&)> choose;
        uint32_t speed;
    };
    const Case cases[] = {
        {[](SerialPort& p) { p.SetBaudRate(BaudRate::B_460800); }, 460800},
        {[](SerialPort& p) { p.SetBaudRate(BaudRate::B_0); }, 0},
        {[](SerialPort& p) { p.SetBaudRate(BaudRate::B_134); }, 134},
        {[](SerialPort& p) { p.SetBaudRate(123457u); }, 123457},
        // Back to the table: the custom number stays stored but is not used.
        {[](SerialPort& p) { p.SetBaudRate(250000u), p.SetBaudRate(BaudRate::B_50); }, 50},
    };
    for (const Case& c : cases) {
        // The starting speed of 1000000 is none of the expected ones, so each case passes only if
        // its setter replaced it.
        SerialPort port(pty.slavePath(), 1000000u);
        c.choose(port);
        port.Open();
        const termios2 tty = pty.Applied();
        EXPECT_EQ(tty.c_ispeed, c.speed);
        EXPECT_EQ(tty.c_ospeed, c.speed);
        EXPECT_EQ(tty.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER)) << c.speed;
    }
}

TEST_F(LineConfig, ViewerSettings) {
    SerialPort port(pty.slavePath(), BaudRate::B_460800, NumDataBits::EIGHT, Parity::NONE,
                    NumStopBits::ONE);
    // 150 ms is rounded down to one tenth, so with VMIN 0 a read on an idle line gives up after
    // about 100 ms.
    port.SetTimeout(150);
    port.Open();
    const termios2 tty = pty.Applied();
    EXPECT_EQ(tty.c_ispeed, 460800u);
    EXPECT_EQ(tty.c_ospeed, 460800u);
    EXPECT_EQ(tty.c_cc[VTIME], 1);
    EXPECT_EQ(tty.c_cc[VMIN], 0);
}

// While the port is closed, setters only store their values and Open sends them together. Once it
// is open, each setter used here sends the configuration itself, so its effect can be read
// straight after the call.
TEST_F(LineConfig, SettersReachAnOpenDeviceAtOnceAndWaitWhileClosed) {
    SerialPort port(pty.slavePath(), BaudRate::B_9600);
    port.SetNumStopBits(NumStopBits::TWO);
    port.SetBaudRate(BaudRate::B_19200);
    EXPECT_EQ(RecordedTcsets2().calls, 0) << "a closed port configured the device";

    port.Open();
    EXPECT_EQ(pty.Applied().c_ospeed, 19200u);
    EXPECT_NE(pty.Applied().c_cflag & CSTOPB, 0u);

    port.SetBaudRate(230400u);
    EXPECT_EQ(pty.Applied().c_ospeed, 230400u);
    port.SetNumStopBits(NumStopBits::ONE);
    EXPECT_EQ(pty.Applied().c_cflag & CSTOPB, 0u);
    port.SetNumDataBits(NumDataBits::SIX);
    EXPECT_EQ(RecordedTcsets2().last.c_cflag & CSIZE, static_cast<tcflag_t>(CS6));
    port.SetParity(Parity::EVEN);
    EXPECT_EQ(RecordedTcsets2().last.c_cflag & (PARENB | PARODD), static_cast<tcflag_t>(PARENB));

    // A new path on an open port only re-applies the configuration to the held descriptor.
    const int calls = RecordedTcsets2().calls;
    // The path does not exist, so an attempt to open it here would fail. One more send and a port
    // still OPEN show that the old device stays in use.
    port.SetDevice("/nonexistent/ttyOTHER");
    EXPECT_EQ(RecordedTcsets2().calls, calls + 1);
    EXPECT_EQ(port.GetState(), State::OPEN);

    // A bad value on an open port is refused before anything reaches the device.
    EXPECT_THROW(port.SetParity(static_cast<Parity>(7)), Exception);
    EXPECT_EQ(RecordedTcsets2().calls, calls + 1);
    EXPECT_EQ(port.GetState(), State::OPEN);
}

TEST_F(LineConfig, SetEchoConfiguresInEveryState) {
    SerialPort port(pty.slavePath(), BaudRate::B_9600);
    // No descriptor: the device requests fail unnoticed, only the settings are checked.
    EXPECT_NO_THROW(port.SetEcho(true));
    // Four data bits are stored without complaint while the port is closed. SetEcho then builds
    // the whole configuration and throws on that value, although echo itself is valid.
    port.SetNumDataBits(static_cast<NumDataBits>(4));
    EXPECT_THROW(port.SetEcho(true), Exception);
    port.SetNumDataBits(NumDataBits::EIGHT);

    port.Open();
    EXPECT_NE(pty.Applied().c_lflag & ECHO, 0u);
    EXPECT_EQ(pty.Applied().c_lflag & (ECHOE | ECHONL | ICANON | ISIG), 0u);
    port.SetEcho(false);
    EXPECT_EQ(pty.Applied().c_lflag & ECHO, 0u);

    // Closed with a descriptor still held, after a failed Open: the device is configured.
    port.Close();
    port.SetParity(static_cast<Parity>(5));
    EXPECT_THROW(port.Open(), Exception);
    // The bad parity must be replaced first, since SetEcho checks the other settings too and would
    // throw before it reached the device.
    port.SetParity(Parity::NONE);
    port.SetEcho(true);
    EXPECT_NE(pty.Applied().c_lflag & ECHO, 0u);
    EXPECT_EQ(port.GetState(), State::CLOSED);
}

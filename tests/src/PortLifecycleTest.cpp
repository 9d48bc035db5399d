/*
 * Follows a SerialPort through opening, failing, closing and destruction, and checks its state,
 * its error texts and the number of descriptors the process holds. Tests take a descriptor count
 * before the port opens and compare it after each step, so a leak shows as a difference. Settings
 * are stored unchecked while the port is closed and are checked by Open, which may fail with the
 * descriptor still held; a later Open, Close or the destructor then deals with it. The last two
 * tests look at the process itself, for its controlling terminal and for what its children
 * inherit.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <Tavrel/SerialPort.hpp>
#include "tests/support/Pty.hpp"
#include "tests/support/serial/Expect.hpp"

using namespace vz::heatmap;

using namespace vz::Tavrel;
using testing_support::OpenDescriptorCount;
using testing_support::Pty;
using testing_support::ThrowsPortException;

namespace {

// The timeout errors contain the full signature of the member, so a change of namespace, class or
// parameter type changes the expected text too.
const char* kTimeoutSignature = "void vz::Tavrel::SerialPort::SetTimeout(int32_t)";

// Makes an enumeration value that has no enumerator, as a caller could with a cast.
template <typename E>
E Bad(int value) {
    return static_cast<E>(value);
}

}  // namespace

TEST(PortLifecycle, DefaultPortIsClosedAndRefusesToOpenWithoutPath) {
    const int before = OpenDescriptorCount();
    SerialPort port;
    EXPECT_EQ(port.GetState(), State::CLOSED);
    EXPECT_TRUE(ThrowsPortException([&] { port.Open(); },
                                    "Attempted to open file when file path has not been "
                                    "assigned to."));
    EXPECT_EQ(port.GetState(), State::CLOSED);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(PortLifecycle, MissingDeviceIsReportedWithItsPathQuoted) {
    const int before = OpenDescriptorCount();
    SerialPort port("/nonexistent/ttyTEST0", BaudRate::B_9600);
    EXPECT_TRUE(ThrowsPortException([&] { port.Open(); },
                                    "Could not open device \"/nonexistent/ttyTEST0\". Is the "
                                    "device name correct and do you have read/write "
                                    "permissions?"));
    EXPECT_EQ(port.GetState(), State::CLOSED);
    EXPECT_EQ(OpenDescriptorCount(), before);
    // Closing after a failed Open must not throw.
    port.Close();
}

TEST(PortLifecycle, OpenCloseAndReopenHoldOneDescriptorAtMost) {
    Pty pty;
    // Counted after the pseudo-terminal exists, so that its own descriptors are part of the
    // baseline and only the port's are measured.
    const int before = OpenDescriptorCount();
    {
        SerialPort port(pty.slavePath(), BaudRate::B_115200);
        port.Open();
        EXPECT_EQ(port.GetState(), State::OPEN);
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        port.Open();  // already open: the held descriptor is replaced, not leaked
        EXPECT_EQ(port.GetState(), State::OPEN);
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        port.Close();
        // A second Close does nothing: the state and the count below are those of a single one.
        port.Close();
        EXPECT_EQ(port.GetState(), State::CLOSED);
        EXPECT_EQ(OpenDescriptorCount(), before);
        port.Open();
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);  // the destructor closed it
}

// An open port given -2 reports the range and not its state, so the range is checked first. Only a
// valid value such as 100 gets as far as the complaint about the open state.
TEST(PortLifecycle, TimeoutRangeIsCheckedBeforeState) {
    Pty pty;
    SerialPort closed(pty.slavePath(), BaudRate::B_9600);
    // Includes both limits, -1 and 25500; the values just outside them, -2 and 25501, are refused
    // below.
    for (int32_t ok : {-1, 0, 1, 150, 25500}) {
        EXPECT_NO_THROW(closed.SetTimeout(ok)) << ok;
    }
    SerialPort open(pty.slavePath(), BaudRate::B_9600);
    open.Open();
    const std::string tooSmall =
        std::string("timeout_ms provided to ") + kTimeoutSignature + " was < -1, which is invalid.";
    const std::string tooLarge = std::string("timeout_ms provided to ") + kTimeoutSignature +
                                 " was > 25500, which is invalid.";
    for (SerialPort* port : {&closed, &open}) {
        EXPECT_TRUE(ThrowsPortException([&] { port->SetTimeout(-2); }, tooSmall));
        EXPECT_TRUE(ThrowsPortException([&] { port->SetTimeout(INT32_MIN); }, tooSmall));
        EXPECT_TRUE(ThrowsPortException([&] { port->SetTimeout(25501); }, tooLarge));
    }
    EXPECT_TRUE(
        ThrowsPortException([&] { open.SetTimeout(100); },
                            std::string(kTimeoutSignature) + " called while state == OPEN."));
}

// A bad value stored while closed is reported by the next Open, which keeps the descriptor
// until the value is corrected or the port is closed.
TEST(PortLifecycle, BadSettingIsReportedAtOpenAndCanBeCorrected) {
    // spoil stores a bad value, mend replaces it with a good one, and message is what Open must
    // report in between.
    struct Case {
        const char* name;
        std::function<void(SerialPort&)> spoil;
        std::function<void(SerialPort&)> mend;
        const char* message;
    };
    const Case cases[] = {
        {"data bits", [](SerialPort& p) { p.SetNumDataBits(Bad<NumDataBits>(4)); },
         [](SerialPort& p) { p.SetNumDataBits(NumDataBits::SEVEN); },
         "numDataBits_ value not supported!"},
        {"parity", [](SerialPort& p) { p.SetParity(Bad<Parity>(3)); },
         [](SerialPort& p) { p.SetParity(Parity::ODD); }, "parity_ value not supported!"},
        {"stop bits", [](SerialPort& p) { p.SetNumStopBits(Bad<NumStopBits>(2)); },
         [](SerialPort& p) { p.SetNumStopBits(NumStopBits::TWO); },
         "numStopBits_ value not supported!"},
    };
    Pty pty;
    const int before = OpenDescriptorCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialPort port(pty.slavePath(), BaudRate::B_9600);
        c.spoil(port);  // stored while closed: nothing checks it yet
        EXPECT_TRUE(ThrowsPortException([&] { port.Open(); }, c.message));
        EXPECT_EQ(port.GetState(), State::CLOSED);
        // The device was opened before the setting was checked, so the failed Open leaves one
        // descriptor held although the state is CLOSED.
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        c.mend(port);
        port.Open();
        EXPECT_EQ(port.GetState(), State::OPEN);
        // Still one: the second Open replaces the descriptor left by the failed one instead of
        // adding to it.
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(PortLifecycle, BadFlowControlIsReportedAndItsDescriptorFreed) {
    struct Case {
        HardwareFlowControl hardware;
        SoftwareFlowControl software;
        const char* message;
    };
    const Case cases[] = {
        {Bad<HardwareFlowControl>(2), SoftwareFlowControl::OFF,
         "flowControl_ value not supported!"},
        {HardwareFlowControl::OFF, Bad<SoftwareFlowControl>(2),
         "softwareFlowControl_ value not supported!"},
    };
    Pty pty;
    const int before = OpenDescriptorCount();
    for (const Case& c : cases) {
        {
            SerialPort port(pty.slavePath(), BaudRate::B_9600, NumDataBits::EIGHT, Parity::NONE,
                            NumStopBits::ONE, c.hardware, c.software);
            EXPECT_TRUE(ThrowsPortException([&] { port.Open(); }, c.message));
            EXPECT_EQ(port.GetState(), State::CLOSED);
        }
        EXPECT_EQ(OpenDescriptorCount(), before) << c.message;
    }
}

TEST(PortLifecycle, BadStandardBaudRateIsAPlainRuntimeError) {
    Pty pty;
    SerialPort port(pty.slavePath(), Bad<BaudRate>(20));
    // Handlers are tried in order, so the one for Exception stands first. If that type derives
    // from std::runtime_error, the handler below would otherwise accept it and hide the difference
    // this test is about.
    try {
        port.Open();
        FAIL() << "Open accepted BaudRate 20";
    } catch (const Exception& e) {
        FAIL() << "got the library Exception: " << e.what();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "baudRate passed to void vz::Tavrel::SerialPort::ConfigureTermios() "
                     "unrecognized.");
    }
    EXPECT_EQ(port.GetState(), State::CLOSED);
    // The failed Open does not spoil the object: with a valid rate, here B_0, the same port opens.
    port.SetBaudRate(BaudRate::B_0);
    EXPECT_NO_THROW(port.Open());
}

// Checks are made in the order of the configuration, so the first bad setting is the one named.
TEST(PortLifecycle, FirstBadSettingInConfigurationOrderIsReported) {
    // Each port has at least two bad settings, and the error tells which was looked at first.
    // Together they fix data bits before parity, parity before stop bits, hardware flow control
    // before baud rate, and baud rate before software flow control.
    Pty pty;
    SerialPort dataAndParity(pty.slavePath(), BaudRate::B_9600, Bad<NumDataBits>(9), Bad<Parity>(9),
                             NumStopBits::ONE);
    EXPECT_TRUE(
        ThrowsPortException([&] { dataAndParity.Open(); }, "numDataBits_ value not supported!"));
    SerialPort parityAndStop(pty.slavePath(), BaudRate::B_9600, NumDataBits::EIGHT, Bad<Parity>(9),
                             Bad<NumStopBits>(9));
    EXPECT_TRUE(ThrowsPortException([&] { parityAndStop.Open(); }, "parity_ value not supported!"));
    SerialPort flowAndBaud(pty.slavePath(), Bad<BaudRate>(99), NumDataBits::EIGHT, Parity::NONE,
                           NumStopBits::ONE, Bad<HardwareFlowControl>(9),
                           Bad<SoftwareFlowControl>(9));
    EXPECT_TRUE(
        ThrowsPortException([&] { flowAndBaud.Open(); }, "flowControl_ value not supported!"));
    SerialPort baudAndSoftware(pty.slavePath(), Bad<BaudRate>(99), NumDataBits::EIGHT, Parity::NONE,
                               NumStopBits::ONE, HardwareFlowControl::OFF,
                               Bad<SoftwareFlowControl>(9));
    // A bad baud rate throws std::runtime_error and bad software flow control throws Exception.
    // The inner handler turns the second into a failure, so that only the baud rate error reaches
    // EXPECT_THROW.
    EXPECT_THROW(
        try { baudAndSoftware.Open(); } catch (const Exception&) { FAIL() << "wrong order"; },
        std::runtime_error);
}

// The port must not become the controlling terminal of a process that has none: a later
// hang-up would then kill that process with SIGHUP.
TEST(PortLifecycle, OpenDoesNotAcquireAControllingTerminal) {
    Pty pty;
    // The check runs in a child process, because leaving the session would otherwise change the
    // test program itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child now leads its session, and on Linux such a process acquires a terminal it
        // opens unless the open asks for the opposite.
        setsid();  // a new session without a controlling terminal
        SerialPort port(pty.slavePath(), BaudRate::B_9600);
        port.Open();
        std::ifstream stat("/proc/self/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // Fields after the command's closing parenthesis: state ppid pgrp session tty_nr ...
        std::istringstream rest(text.substr(text.rfind(')') + 2));
        std::string state;
        long ppid, pgrp, session, ttyNr;
        rest >> state >> ppid >> pgrp >> session >> ttyNr;
        // Leaves without running the test framework's exit code or the parent's destructors in the
        // child. A tty_nr of 0 means no controlling terminal, and 3 reports any other value to the
        // parent.
        _exit(ttyNr == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the port became the controlling terminal";
}

// A program the caller starts must not inherit the port and keep the device open.
TEST(PortLifecycle, ProgramsStartedLaterDoNotInheritThePort) {
    Pty pty;
    SerialPort port(pty.slavePath(), BaudRate::B_9600);
    port.Open();
    // Here /proc/self is the ls process, so the listing shows what a started program has
    // inherited.
    FILE* listing = popen("ls -l /proc/self/fd/", "r");
    ASSERT_NE(listing, nullptr);
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, listing) != nullptr)
        text += buffer;
    ASSERT_EQ(pclose(listing), 0) << text;
    // ls has its own directory open, which appears as a link into /proc. Finding it proves that
    // the listing has entries, since an empty text would pass the next check as well.
    ASSERT_NE(text.find("-> /proc/"), std::string::npos) << "no listing: " << text;
    // The line end is part of the search, so that a slave named /dev/pts/1 is not found in an
    // entry for /dev/pts/10.
    EXPECT_EQ(text.find("-> " + pty.slavePath() + "\n"), std::string::npos) << text;
}

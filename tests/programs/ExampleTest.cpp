// The example program, run as a user would run it, against a pseudo-terminal.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <chrono>

#include <Tavrel/SerialPort.hpp>
#include "tests/support/ChildProcess.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/Sandbox.hpp"
#include "tests/support/serial/FakeSysfs.hpp"

using namespace vz::heatmap;

using testing_support::ChildFailed;
using testing_support::ChildProcess;
using testing_support::FakeSysfs;
using testing_support::LastLines;
using testing_support::PrintedExactly;
using testing_support::Pty;
using testing_support::SandboxedProgram;

namespace {

constexpr std::chrono::seconds kLimit{20};

}  // namespace

// A pseudo-terminal has no DTR: the example says so, and the exchange still happens.
TEST(Example, ExchangesARequestAndItsReplyOnAnExclusivePort) {
    Pty pty;
    ChildProcess example({EXAMPLE_EXCHANGE_PATH, pty.slavePath(), "ping"});
    EXPECT_EQ(pty.Receive(10000, 20), "ping\n");
    vz::Tavrel::SerialPort contender(pty.slavePath(), vz::Tavrel::BaudRate::B_115200);
    contender.SetExclusive(true);
    EXPECT_THROW(contender.Open(), vz::Tavrel::Exception) << "the example did not lock the port";
    pty.Send("pong\nnext line");
    ASSERT_EQ(example.ExitCode(kLimit), 0) << LastLines(example.Err());
    EXPECT_TRUE(PrintedExactly(example.Out(), "reply: pong\n"));
    EXPECT_NE(example.Err().find("not reset: "), std::string::npos) << LastLines(example.Err());
    EXPECT_NE(example.Err().find("SetDtr(): Inappropriate ioctl for device"), std::string::npos)
        << LastLines(example.Err());
}

// Without arguments it lists the machine's ports: here a fake /sys and /dev, mounted over the
// real ones in a mount namespace of the example's own.
TEST(Example, ListsThePortsWithoutArguments) {
    if (const auto why = SandboxedProgram::Unavailable()) GTEST_SKIP() << *why;
    FakeSysfs tree;
    const std::string sys = tree.sysfsRoot();
    const std::string dev = tree.devRoot();
    ChildProcess example({EXAMPLE_EXCHANGE_PATH}, [&] {
        if (unshare(CLONE_NEWNS) != 0) ChildFailed("unshare the mount namespace");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ChildFailed("make / private");
        if (mount(sys.c_str(), "/sys", nullptr, MS_BIND, nullptr) != 0) ChildFailed("bind /sys");
        if (mount(dev.c_str(), "/dev", nullptr, MS_BIND, nullptr) != 0) ChildFailed("bind /dev");
    });
    ASSERT_EQ(example.ExitCode(kLimit), 0) << LastLines(example.Err());
    EXPECT_TRUE(PrintedExactly(example.Out(),
                               "/dev/ttyACM0  cdc_acm  2341:0043  Arduino (www.arduino.cc) Uno\n"
                               "/dev/ttyS0  serial8250\n"
                               "/dev/ttyS2  serial\n"
                               "/dev/ttyUSB0  ftdi_sio  0403:6001  FTDI FT232R USB UART\n"));
}

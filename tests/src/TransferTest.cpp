#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

#include <Tavrel/SerialPort.hpp>
#include "tests/support/Pty.hpp"
#include "tests/support/Wait.hpp"
#include "tests/support/serial/Expect.hpp"

using namespace vz::heatmap;

using namespace vz::Tavrel;
using testing_support::Pty;
using testing_support::ThrowsPortException;
using Clock = std::chrono::steady_clock;

namespace {

// True when action throws the transfer error: its value in the system category.
::testing::AssertionResult ThrowsTransferError(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::system_error& e) {
        if (e.code().value() == kTransferErrorValue &&
            e.code().category() == std::system_category()) {
            EXPECT_TRUE(IsTransferError(e));
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "system error " << e.code();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "other error: " << e.what();
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

class Transfer : public ::testing::Test {
protected:
    void OpenWithTimeout(int32_t timeout) {
        port.SetTimeout(timeout);
        port.Open();
    }
    // The master's bytes reach the slave asynchronously; wait until all have arrived.
    void WaitForWaiting(int32_t count) {
        testing_support::WaitFor([&] { return port.Available() >= count; },
                                 std::chrono::seconds(5));
        ASSERT_EQ(port.Available(), count);
    }
    std::string ReadMaster(size_t count) {
        std::string got;
        char buffer[4096];
        while (got.size() < count) {
            const ssize_t n = read(pty.master(), buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    Pty pty;
    SerialPort port{pty.slavePath(), BaudRate::B_460800};
};

double SecondsOf(const std::function<void()>& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST_F(Transfer, ReadTakesAtMost255BytesAndAppends) {
    OpenWithTimeout(0);
    EXPECT_EQ(port.Available(), 0);
    std::string sent;
    for (int i = 0; i < 300; ++i)
        sent += static_cast<char>(i);  // every byte value passes
    pty.Send(sent);
    WaitForWaiting(300);

    std::string data = "kept";
    port.Read(data);
    EXPECT_EQ(data, "kept" + sent.substr(0, 255));
    EXPECT_EQ(port.Available(), 45);
    std::vector<uint8_t> bytes{7};
    port.ReadBinary(bytes);
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.end()), sent.substr(255));
}

TEST_F(Transfer, WritesArriveAtTheDevice) {
    OpenWithTimeout(0);
    port.Write("@");
    port.WriteBinary({0x00, 0xFF, '\n'});
    port.Write("");
    EXPECT_EQ(ReadMaster(4), std::string("@\0\xFF\n", 4));
}

TEST_F(Transfer, EmptyReadWaitsAsConfigured) {
    struct Case {
        int32_t timeout;
        double atLeast, atMost;
    };
    const Case cases[] = {{0, 0.0, 0.05}, {99, 0.0, 0.05}, {150, 0.08, 1.0}};
    for (const Case& c : cases) {
        Pty quiet;
        SerialPort port(quiet.slavePath(), BaudRate::B_9600);
        port.SetTimeout(c.timeout);
        port.Open();
        std::string data = "x";
        const double seconds = SecondsOf([&] { port.Read(data); });
        EXPECT_EQ(data, "x");
        EXPECT_GE(seconds, c.atLeast) << c.timeout;
        EXPECT_LE(seconds, c.atMost) << c.timeout;
    }
}

TEST_F(Transfer, HangUpIsReportedAsTransferError) {
    OpenWithTimeout(150);
    pty.HangUp();
    std::string data = "x";
    EXPECT_TRUE(ThrowsTransferError([&] { port.Read(data); }));
    EXPECT_EQ(data, "x");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ThrowsTransferError([&] { port.ReadBinary(bytes); }));
    EXPECT_TRUE(ThrowsTransferError([&] { port.Write("@"); }));
    EXPECT_TRUE(ThrowsTransferError([&] { port.Available(); }));
}

TEST_F(Transfer, PortWithoutDescriptorFailsInTheReadCall) {
    std::string data;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ThrowsTransferError([&] { port.Read(data); })) << "never opened";
    OpenWithTimeout(0);
    port.Close();
    EXPECT_TRUE(ThrowsTransferError([&] { port.Read(data); })) << "closed";
    EXPECT_TRUE(ThrowsTransferError([&] { port.ReadBinary(bytes); })) << "closed";
}

TEST_F(Transfer, ClosedPortRefusesWritesAndCounts) {
    // A failed configuration leaves the port CLOSED with a descriptor: state is what counts.
    port.SetNumDataBits(static_cast<NumDataBits>(4));
    EXPECT_THROW(port.Open(), Exception);
    const std::string notOpen = " called but state != OPEN. Please call Open() first.";
    EXPECT_TRUE(ThrowsPortException([&] { port.Write("@"); },
                                    "void vz::Tavrel::SerialPort::Write(const string&)" + notOpen));
    EXPECT_TRUE(ThrowsPortException(
        [&] { port.WriteBinary({1}); },
        "void vz::Tavrel::SerialPort::WriteBinary(const std::vector<unsigned char>&)" + notOpen));
    EXPECT_TRUE(ThrowsPortException([&] { port.Available(); },
                                    "int32_t vz::Tavrel::SerialPort::Available()" + notOpen));
}

// A program started with standard input closed gets descriptor 0 for its port.
TEST_F(Transfer, PortOnDescriptorZeroReadsAndWrites) {
    pty.Preset(termios2{});  // no echo of what the device sends before the port is open
    pty.Send("hello");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(0);
        SerialPort zero(pty.slavePath(), BaudRate::B_9600);
        zero.SetTimeout(1000);
        zero.Open();
        std::string data;
        try {
            zero.Read(data);
            zero.Write("ok");
        } catch (...) {
            _exit(2);
        }
        _exit(data == "hello" ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadMaster(2), "ok");
}

TEST_F(Transfer, LargeWriteArrivesWholeWhileTheDeviceReadsSlowly) {
    OpenWithTimeout(0);
    std::string sent(64 * 1024, '\0');
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>('a' + i % 23);
    std::string got;
    std::thread device([&] {
        char buffer[512];
        while (got.size() < sent.size()) {
            const ssize_t n = read(pty.master(), buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    port.Write(sent);
    device.join();
    EXPECT_TRUE(got == sent) << "received " << got.size() << " bytes";
}

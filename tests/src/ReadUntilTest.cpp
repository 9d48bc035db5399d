// Reading up to a delimiter within a deadline, whatever the port's timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <Tavrel/SerialPort.hpp>
#include "tests/support/Pty.hpp"
#include "tests/support/serial/SignalStorm.hpp"

using namespace vz::heatmap;

using namespace vz::Tavrel;
using testing_support::Pty;
using testing_support::SignalStorm;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// The timeouts a port may have: waiting for a byte for ever, the longest VTIME, the viewer's,
// one that does not wait at all.
constexpr int32_t kTimeouts[] = {-1, 25500, 150, 0};

// The device: sends each piece after its pause, in a thread of its own.
class Device {
public:
    Device(Pty& pty, std::vector<std::pair<milliseconds, std::string>> pieces)
        : thread_([&pty, pieces] {
              for (const auto& [pause, text] : pieces) {
                  std::this_thread::sleep_for(pause);
                  pty.Send(text);
              }
          }) {}
    ~Device() { thread_.join(); }

private:
    std::thread thread_;
};

// Sends the delimiter "@" unless the call made while it lives has returned within two seconds,
// so that a call that would wait for ever fails its test instead.
class Rescue {
public:
    explicit Rescue(const Pty& pty)
        : thread_([&pty, ended = returned_.get_future()] {
              if (ended.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) {
                  pty.Send("@");
              }
          }) {}
    ~Rescue() {
        returned_.set_value();
        thread_.join();
    }

private:
    std::promise<void> returned_;
    std::thread thread_;
};

class ReadUntilTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        pty.Preset(termios2{});  // no echo of what the device sends before the port is open
        port.SetTimeout(GetParam());
        port.Open();
    }
    Pty pty;
    SerialPort port{pty.slavePath(), BaudRate::B_460800};
};

std::string TimeoutName(const ::testing::TestParamInfo<int32_t>& info) {
    return info.param < 0 ? "WaitForAByte" : "Timeout" + std::to_string(info.param);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Timeouts, ReadUntilTest, ::testing::ValuesIn(kTimeouts), TimeoutName);

TEST_P(ReadUntilTest, AppendsUntilTheDelimiterHasArrived) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::pair<milliseconds, std::string>> pieces;
        std::string after;
    };
    const Case cases[] = {
        {"one piece", "", {{milliseconds(0), "12|34|@"}}, "12|34|@"},
        {"bytes after the delimiter stay", "", {{milliseconds(0), "ab@cd"}}, "ab@cd"},
        {"several pieces", "", {{milliseconds(5), "12|"}, {milliseconds(30), "34|@"}}, "12|34|@"},
        {"existing text kept in front", "kept ", {{milliseconds(10), "x@"}}, "kept x@"},
        {"more than one read holds",
         "",
         {{milliseconds(0), std::string(5000, 'r')}, {milliseconds(20), "@"}},
         std::string(5000, 'r') + "@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = c.before;
        {
            Device device(pty, c.pieces);
            EXPECT_TRUE(port.ReadUntil(data, '@', milliseconds(5000)));
        }
        // What came later than the delimiter's read stays in the kernel for the next call.
        std::string rest;
        port.ReadUntil(rest, '\0', milliseconds(20));
        EXPECT_EQ(data + rest, c.after);
    }
}

// Only the bytes this call appends count: a delimiter already in data does not end the wait.
TEST_P(ReadUntilTest, ADelimiterAlreadyHeldDoesNotCount) {
    std::string data = "old@";
    Device device(pty, {{milliseconds(0), "new"}});
    EXPECT_FALSE(port.ReadUntil(data, '@', milliseconds(100)));
    EXPECT_EQ(data, "old@new");
}

// However long a read could wait by the port's timeout, the deadline ends the call: within
// seconds here, not the 25.5 s of the longest timeout or the endless wait for a byte. (How
// closely it holds is a figure of the benchmark.)
TEST_P(ReadUntilTest, ASilentLineEndsAtTheDeadline) {
    for (milliseconds deadline : {milliseconds(0), milliseconds(30), milliseconds(120)}) {
        std::string data = "x";
        const auto start = Clock::now();
        EXPECT_FALSE(port.ReadUntil(data, '@', deadline));
        const auto took = Clock::now() - start;
        EXPECT_GE(took, deadline);
        EXPECT_LT(took, deadline + std::chrono::seconds(2));
        EXPECT_EQ(data, "x");
    }
}

// A deadline of zero or less has passed already, however far below zero it lies.
TEST_P(ReadUntilTest, ADeadlineBelowZeroHasPassed) {
    // Past the clock's range in nanoseconds from the second on.
    const milliseconds deadlines[] = {milliseconds(-1), milliseconds(-9'223'372'036'856),
                                      milliseconds(-9'000'000'000'000'000), milliseconds::min()};
    for (milliseconds deadline : deadlines) {
        SCOPED_TRACE(deadline.count());
        std::string data;
        const auto start = Clock::now();
        bool found = false;
        {
            Rescue rescue(pty);
            found = port.ReadUntil(data, '@', deadline);
        }
        EXPECT_FALSE(found);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(data, "");
    }
}

TEST_P(ReadUntilTest, BytesThatKeepComingDoNotStretchTheDeadline) {
    std::vector<std::pair<milliseconds, std::string>> trickle(150, {milliseconds(5), "."});
    Device device(pty, trickle);
    std::string data;
    const auto start = Clock::now();
    EXPECT_FALSE(port.ReadUntil(data, '@', milliseconds(60)));
    EXPECT_LT(Clock::now() - start, milliseconds(600));
    EXPECT_FALSE(data.empty());
}

TEST_P(ReadUntilTest, SignalsNeitherEndNorShortenTheWait) {
    SignalStorm storm(milliseconds(3));
    std::string silent;
    const auto start = Clock::now();
    EXPECT_FALSE(port.ReadUntil(silent, '@', milliseconds(80)));
    EXPECT_GE(Clock::now() - start, milliseconds(80));
    std::string data;
    {
        Device device(pty, {{milliseconds(60), "late@"}});
        EXPECT_TRUE(port.ReadUntil(data, '@', milliseconds(5000)));
    }
    EXPECT_EQ(data, "late@");
    EXPECT_GT(storm.delivered(), 20);
}

// Signals that come more often than the port's timeout do not keep a read going past the
// deadline, however the call waits.
TEST_P(ReadUntilTest, SignalsDoNotKeepTheCallPastTheDeadline) {
    std::string data;
    const auto start = Clock::now();
    bool found = false;
    {
        SignalStorm storm(milliseconds(3));
        Rescue rescue(pty);
        found = port.ReadUntil(data, '@', milliseconds(250));
        EXPECT_GT(storm.delivered(), 20);
    }
    EXPECT_FALSE(found);
    EXPECT_GE(Clock::now() - start, milliseconds(250));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(data, "");
}

TEST_P(ReadUntilTest, AHangUpIsTheTransferError) {
    struct Case {
        const char* name;
        milliseconds after;
    };
    for (const Case& c :
         {Case{"before the call", milliseconds(0)}, Case{"while it waits", milliseconds(40)}}) {
        SCOPED_TRACE(c.name);
        Pty line;
        line.Preset(termios2{});
        SerialPort port(line.slavePath(), BaudRate::B_460800);
        port.SetTimeout(GetParam());
        port.Open();
        std::thread device([&] {
            std::this_thread::sleep_for(c.after);
            line.Send("part");
            line.HangUp();
        });
        if (c.after.count() == 0) device.join();
        std::string data;
        const auto start = Clock::now();
        try {
            port.ReadUntil(data, '@', milliseconds(10000));
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(IsTransferError(e)) << e.what();
        }
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "waited out the deadline";
        if (device.joinable()) device.join();
    }
}

// The publishing client against a broker written for the test that misbehaves: silent, closing,
// resetting, lying about its packets' lengths.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>

#include <thread>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/FakeBroker.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/Wait.hpp"

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::FakeBroker;
using testing_support::LastLines;
using testing_support::WaitFor;
using Clock = std::chrono::steady_clock;

namespace {

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string Line(const FakeBroker& broker, const std::string& what) {
    return "heatmap: broker 127.0.0.1:" + std::to_string(broker.port()) + ": " + what + "\n";
}

// A PUBLISH's fixed header claiming length bytes behind it.
std::string PublishHeader(size_t length) {
    std::string header = "\x30";
    do {
        char byte = static_cast<char>(length & 0x7f);
        length >>= 7;
        if (length > 0) byte = static_cast<char>(byte | 0x80);
        header += byte;
    } while (length > 0);
    return header;
}

const std::string kConnackAccepted("\x20\x02\x00\x00", 4);

void ResetOnClose(int fd) {
    const linger now{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
}

std::vector<std::string> Demo(const FakeBroker& broker) {
    return {HEATMAP_DEMO_PATH, "--publish", broker.Url(), "--topic", "t/faults"};
}

}  // namespace

// Frames are drawn from the first reply whatever the broker does; what went wrong is said in
// the broker's own terms, and a signal ends the run at once.
TEST(MqttBrokerFaults, NothingWaitsOnTheBrokerAndEachFaultIsNamed) {
    struct Case {
        std::string how;
        FakeBroker::Behaviour behaviour;
        std::string reason;
    };
    const Case cases[] = {
        {"silent",
         [](int fd, const std::atomic<bool>& stopping) {
             if (FakeBroker::ReadConnect(fd)) FakeBroker::Drain(fd, stopping);
         },
         "no answer to CONNECT in 5 s; retrying"},
        {"closes", [](int fd, const std::atomic<bool>&) { FakeBroker::ReadConnect(fd); },
         "the broker closed the connection; retrying"},
        {"resets",
         [](int fd, const std::atomic<bool>&) {
             FakeBroker::ReadConnect(fd);
             ResetOnClose(fd);
         },
         "connection reset by peer; retrying"},
    };
    for (const Case& c : cases) {
        FakeBroker broker(c.behaviour);
        ASSERT_NE(broker.port(), 0);
        // SIGINT as at a terminal, even where the tests run as a shell's background job.
        ChildProcess demo(Demo(broker), testing_support::InterruptibleChild);
        // Two frames drawn well before a 5 s wait for the broker could have ended.
        EXPECT_TRUE(WaitFor([&] { return Count(demo.Out(), "\n") >= 48; }, 3s)) << c.how;
        EXPECT_TRUE(WaitFor([&] { return demo.Err() == Line(broker, c.reason); }, 10s))
            << c.how << ": " << LastLines(demo.Err());
        demo.Signal(SIGINT);
        // The goodbye waits at most 2 s for a broker that takes nothing; a second more for the
        // program's own end (slower under ThreadSanitizer).
        EXPECT_TRUE(demo.WaitForExit(3s)) << c.how;
    }
    // A signal before a silent broker's 5 s are up ends the run as soon.
    FakeBroker silent(cases[0].behaviour);
    ChildProcess demo(Demo(silent), testing_support::InterruptibleChild);
    ASSERT_TRUE(WaitFor([&] { return Count(demo.Out(), "\n") >= 48; }, 3s));
    demo.Signal(SIGINT);
    EXPECT_TRUE(demo.WaitForExit(2s));
}

// A packet whose length is not what MQTT allows there ends the connection before it is read,
// and the retries come further apart each time, a CONNACK that lies never counting as one.
TEST(MqttBrokerFaults, PacketsOverTheirBoundEndTheConnectionAndTheBackoffGrows) {
    struct Case {
        std::string how;
        std::string sent;
        std::string reason;
        bool connects;
    };
    const Case cases[] = {
        {"huge CONNACK", "\x20\xff\xff\xff\x7f" + std::string(1 << 20, '\0'),
         "a CONNACK of 268435460 bytes (it has 4); retrying", false},
        {"3 MiB PUBLISH", kConnackAccepted + PublishHeader(3 << 20) + std::string(4096, 'x'),
         "a packet of 3145733 bytes, over --mqtt-max-packet (2097152); retrying", true},
    };
    for (const Case& c : cases) {
        FakeBroker broker([&c](int fd, const std::atomic<bool>& stopping) {
            if (FakeBroker::ReadConnect(fd) && FakeBroker::Send(fd, c.sent)) {
                FakeBroker::Drain(fd, stopping);
            }
        });
        ChildProcess demo(Demo(broker), testing_support::InterruptibleChild);
        ASSERT_TRUE(WaitFor([&] { return broker.Connections().size() >= 3; }, 15s)) << c.how;
        const std::vector<Clock::time_point> at = broker.Connections();
        EXPECT_GT(at[1] - at[0], 800ms) << c.how;
        EXPECT_GT(at[2] - at[1], at[1] - at[0] + 500ms) << c.how;
        const std::string err = demo.Err();
        EXPECT_NE(err.find(Line(broker, c.reason)), std::string::npos)
            << c.how << ": " << LastLines(err);
        EXPECT_EQ(err.find(": connected\n") != std::string::npos, c.connects)
            << c.how << ": " << LastLines(err);
    }
}

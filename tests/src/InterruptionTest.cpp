// A signal that interrupts a transfer is not a failure of the line: the call goes on.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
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

namespace {

constexpr std::chrono::milliseconds kSignalEvery{3};

std::string Pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 23);
    return text;
}

// The device end, reading slowly, so that the writer waits on a full line most of the time.
// It gives up when nothing more comes for a second.
std::string ReadSlowly(int master, size_t count) {
    std::string got;
    char buffer[1024];
    pollfd readable{master, POLLIN, 0};
    while (got.size() < count && poll(&readable, 1, 1000) == 1) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
}

}  // namespace

TEST(Interruption, LongWriteGoesOnWhereTheSignalStoppedIt) {
    const std::string sent = Pattern(200000);
    using WriteCall = std::function<void(SerialPort&)>;
    const std::pair<const char*, WriteCall> writes[] = {
        {"Write", [&](SerialPort& p) { p.Write(sent); }},
        {"WriteBinary",
         [&](SerialPort& p) { p.WriteBinary(std::vector<uint8_t>(sent.begin(), sent.end())); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        Pty pty;
        SerialPort port(pty.slavePath(), BaudRate::B_460800);
        port.SetTimeout(0);
        port.Open();
        std::string got;
        std::thread device([&] { got = ReadSlowly(pty.master(), sent.size()); });
        {
            SignalStorm storm(kSignalEvery);
            EXPECT_NO_THROW(write(port));
            EXPECT_GT(storm.delivered(), 10) << "the write was hardly interrupted";
        }
        device.join();
        EXPECT_TRUE(got == sent) << "received " << got.size() << " of " << sent.size();
    }
}

TEST(Interruption, WaitingReadGoesOnAfterTheSignal) {
    struct Case {
        const char* name;
        int32_t timeout;
        std::function<std::string(SerialPort&)> read;
    };
    const Case cases[] = {
        {"Read, waiting for a byte", -1,
         [](SerialPort& p) {
             std::string data;
             p.Read(data);
             return data;
         }},
        {"ReadBinary, within a timeout", 1000,
         [](SerialPort& p) {
             std::vector<uint8_t> data;
             p.ReadBinary(data);
             return std::string(data.begin(), data.end());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        SerialPort port(pty.slavePath(), BaudRate::B_460800);
        port.SetTimeout(c.timeout);
        port.Open();
        std::string got;
        std::thread device;
        {
            SignalStorm storm(kSignalEvery);
            // The device answers once the waiting read was interrupted a few times: on a loaded
            // machine this thread may run for only a few of the storm's signals in 60 ms.
            device = std::thread([&] {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                while (SignalStorm::delivered() <= 5 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                pty.Send("late");
            });
            EXPECT_NO_THROW(got = c.read(port));
            EXPECT_GT(storm.delivered(), 5) << "the read was hardly interrupted";
        }
        device.join();
        EXPECT_EQ(got, "late");
    }
}

// readuntil-bench deadline
//     How late ReadUntil returns on a silent pseudo-terminal, for each kind of port timeout:
//     median and worst of 50 calls.
// readuntil-bench exchange read|readuntil TIMEOUT COUNT
//     COUNT request/reply exchanges of 4,610 bytes with a device played by a second thread on
//     a pseudo-terminal, the reply gathered by a Read loop (as heatmap does) or by ReadUntil.
//     Meant to run under strace without -f, which then counts the exchanging thread only.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <Tavrel/SerialPort.hpp>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include <vector>
#include "util/OpenPty.hpp"

using namespace vz::heatmap;

using namespace vz::Tavrel;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr int kRuns = 50;
constexpr char kRequest = '@';
constexpr char kEndOfReply = '@';

// A pseudo-terminal pair: the master plays the device, the slave is the port's path.
struct Line {
    Line() {
        PtyEnds ends = OpenPty();
        slave = ends.slavePath;
        master = ends.master.release();
    }
    ~Line() { close(master); }
    int master;
    std::string slave;
};

// 768 readings and the end marker with a line feed: the sensor's reply.
std::string Reply() {
    std::string reply;
    for (int i = 0; i < 768; ++i)
        reply += "36.50|";
    return reply + kEndOfReply + "\n";
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Lateness(int32_t timeout, milliseconds deadline) {
    Line line;
    SerialPort port(line.slave, BaudRate::B_460800);
    port.SetTimeout(timeout);
    port.Open();
    std::vector<double> late;
    for (int run = 0; run < kRuns; ++run) {
        std::string data;
        const auto start = Clock::now();
        port.ReadUntil(data, kEndOfReply, deadline);
        late.push_back(Ms(Clock::now() - start) - static_cast<double>(deadline.count()));
    }
    std::sort(late.begin(), late.end());
    std::printf("  timeout %6d ms, deadline %4lld ms: late by median %.2f ms, worst %.2f ms\n",
                timeout, static_cast<long long>(deadline.count()), late[kRuns / 2], late.back());
}

// The device: one reply, written whole, for each request byte.
void Serve(int master, size_t count) {
    const std::string reply = Reply();
    char request;
    for (size_t i = 0; i < count && read(master, &request, 1) == 1;) {
        if (request != kRequest) continue;
        for (size_t sent = 0; sent < reply.size();) {
            const ssize_t n = write(master, reply.data() + sent, reply.size() - sent);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
        ++i;
    }
}

void AwaitWithRead(SerialPort& port, std::string& accumulator) {
    while (accumulator.find(kEndOfReply) == std::string::npos) {
        std::string piece;
        port.Read(piece);
        accumulator += piece;
    }
}

int Exchange(bool useReadUntil, int32_t timeout, size_t count) {
    Line line;
    SerialPort port(line.slave, BaudRate::B_460800, NumDataBits::EIGHT, Parity::NONE,
                    NumStopBits::ONE);
    port.SetTimeout(timeout);
    port.Open();
    std::thread device(Serve, line.master, count);
    const std::string request(1, kRequest);
    size_t bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        port.Write(request);
        std::string accumulator;
        if (useReadUntil) {
            if (!port.ReadUntil(accumulator, kEndOfReply, milliseconds(5000))) return 1;
        } else {
            AwaitWithRead(port, accumulator);
        }
        bytes += accumulator.size();
    }
    device.join();
    std::cerr << "exchanged " << count << " replies, " << bytes << " bytes\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::strcmp(argv[1], "deadline") == 0) {
            for (int32_t timeout : {-1, 0, 150, 1000, 25500})
                Lateness(timeout, milliseconds(20));
            Lateness(150, milliseconds(250));  // reads go first, then poll() for the rest
            return 0;
        }
        if (argc == 5 && std::strcmp(argv[1], "exchange") == 0) {
            return Exchange(std::strcmp(argv[2], "readuntil") == 0, std::stoi(argv[3]),
                            std::stoul(argv[4]));
        }
    } catch (const std::exception& e) {
        std::cerr << "readuntil-bench: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: readuntil-bench deadline | exchange read|readuntil TIMEOUT COUNT\n";
    return 2;
}

#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/UniqueFd.hpp"

namespace testing_support {

// A broker written for the test, speaking just enough MQTT 3.1.1 to misbehave: it takes each
// connection on a loopback port in turn and does with it what the test says, counting when
// each came.
class FakeBroker {
public:
    using Clock = std::chrono::steady_clock;
    // What to do with one connection; it is closed when this returns. stopping turns true
    // when the broker goes.
    using Behaviour = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    explicit FakeBroker(Behaviour behaviour);
    ~FakeBroker();
    FakeBroker(const FakeBroker&) = delete;
    FakeBroker& operator=(const FakeBroker&) = delete;

    uint16_t port() const { return port_; }
    std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
    std::vector<Clock::time_point> Connections();

    // Pieces of behaviours. Reads the client's CONNECT packet whole; false when it did not come.
    static bool ReadConnect(int fd);
    // Sends bytes whole; false when the client went.
    static bool Send(int fd, const std::string& bytes);
    // Reads and drops what comes until the client closes or the broker goes.
    static void Drain(int fd, const std::atomic<bool>& stopping);

private:
    void Serve();

    Behaviour behaviour_;
    vz::heatmap::UniqueFd listener_;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Clock::time_point> connections_;
    std::thread thread_;
};

}  // namespace testing_support

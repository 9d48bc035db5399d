#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace vz::heatmap {

// What the viewer knows of its broker, for the live view's status line and, outside it, as
// lines on the terminal. Set on the client's thread, read on the viewer's.
class BrokerStatus {
public:
    using Clock = std::chrono::steady_clock;

    // printLine (optional) gets every change of the connection as it comes.
    explicit BrokerStatus(std::function<void(const std::string&)> printLine = {})
        : printLine_(std::move(printLine)) {}

    // "broker HOST:PORT: connected" or "broker HOST:PORT: REASON; retrying".
    void SetConnection(const std::string& line);
    // Something the user should know of the broker's topics, said once: printed as a line, and
    // kept on the status line.
    void Warn(const std::string& line);
    // For --subscribe: frames are awaited from now on; the publisher's availability; a frame
    // has come (at when); the frames dropped so far for coming too quickly.
    void ExpectFrames();
    void SetPublisherOffline(bool offline);
    void SetFrameSeen(Clock::time_point when = Clock::now());
    void SetDropped(uint64_t dropped) { dropped_ = dropped; }

    // The connection, then what applies of the warning, "dropped N" and "no frame yet", two
    // spaces apart as on the status line.
    std::string Text() const;
    // What a viewer of the frames must see first: "no frame for N s" (see SilenceNote) and
    // "offline" while the publisher's availability says so, as they apply; empty otherwise.
    std::string Alert(Clock::time_point now = Clock::now()) const;

private:
    std::function<void(const std::string&)> printLine_;
    mutable std::mutex mutex_;
    std::string connection_;
    std::string warning_;
    bool publisherOffline_ = false;
    bool waitingForFrames_ = false;
    std::optional<Clock::time_point> lastFrame_;
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace vz::heatmap

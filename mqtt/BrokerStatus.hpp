#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace vz::heatmap {

// What the viewer knows of its broker, for the live view's status line and, outside it, as
// lines on the terminal. Set on the client's thread, read on the viewer's.
class BrokerStatus {
public:
    // printLine (optional) gets every change of the connection as it comes.
    explicit BrokerStatus(std::function<void(const std::string&)> printLine = {})
        : printLine_(std::move(printLine)) {}

    // "broker HOST:PORT: connected" or "broker HOST:PORT: REASON; retrying".
    void SetConnection(const std::string& line);
    // For --subscribe: frames are awaited from now on; the publisher's availability; a frame
    // has come.
    void ExpectFrames();
    void SetPublisherOffline(bool offline);
    void SetFrameSeen();

    // The connection, then "the publisher is offline" or "no frame yet" when they apply.
    std::string Text() const;

private:
    std::function<void(const std::string&)> printLine_;
    mutable std::mutex mutex_;
    std::string connection_;
    bool publisherOffline_ = false;
    bool waitingForFrames_ = false;
    bool frameSeen_ = false;
};

}  // namespace vz::heatmap

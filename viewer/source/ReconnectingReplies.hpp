#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <Tavrel/SerialPort.hpp>
#include "viewer/loop/ReplySource.hpp"
#include "viewer/source/PortReplies.hpp"

namespace vz::heatmap {

// How long a lost device is left alone between two tries to open it.
constexpr std::chrono::milliseconds kReopenInterval{500};

// The sensor's replies through losses of the device. When the port cannot be opened, or a
// transfer fails (a hang-up, an unplugged USB adapter), it tells onWaiting what failed, once
// per loss, then tries to open the device again every kReopenInterval until it is back (a USB
// device comes back as a new node behind the same path) and asks it again. Other failures (a
// bad reply, a path that is no terminal) are thrown as without it. keepWaiting (optional) is
// asked before each read of a reply and while the device is awaited; false ends the replies.
class ReconnectingReplies : public ReplySource {
public:
    using WaitingNotice = std::function<void(const std::string& whatFailed)>;

    // port: CLOSED, with the sensor's settings; it is opened on the first Next.
    ReconnectingReplies(vz::Tavrel::SerialPort& port, std::string device, WaitingNotice onWaiting,
                        WaitCheck keepWaiting = {});
    bool Next(std::string& reply) override;

private:
    bool OpenWhenBack();
    void Lost(const std::string& whatFailed);

    vz::Tavrel::SerialPort& port_;
    std::string device_;
    WaitingNotice onWaiting_;
    WaitCheck keepWaiting_;
    PortReplies replies_;
    bool open_ = false;
    bool lost_ = false;  // told already; the next try waits first
};

}  // namespace vz::heatmap

#include "viewer/source/ReconnectingReplies.hpp"

#include "viewer/source/AwaitRoom.hpp"
#include "viewer/source/DescribeFailure.hpp"
#include "viewer/source/SensorPort.hpp"

namespace vz::heatmap {

using namespace vz::Tavrel;

namespace {

// What a device that is gone or not there yet makes fail: a transfer, or a request to it or
// its open (the library's Exception: no such node, in use). A device that takes no request
// is as good as gone.
bool IsLoss(const std::exception& failure) {
    return IsTransferError(failure) || dynamic_cast<const Exception*>(&failure) != nullptr ||
           dynamic_cast<const RequestNotTaken*>(&failure) != nullptr;
}

}  // namespace

ReconnectingReplies::ReconnectingReplies(SerialPort& port, std::string device,
                                         WaitingNotice onWaiting, WaitCheck keepWaiting)
    : port_(port),
      device_(std::move(device)),
      onWaiting_(std::move(onWaiting)),
      keepWaiting_(keepWaiting),
      replies_(port, std::move(keepWaiting)) {}

bool ReconnectingReplies::Next(std::string& reply) {
    for (;;) {
        if (!OpenWhenBack()) return false;
        try {
            return replies_.Next(reply);
        } catch (const std::exception& failure) {
            if (!IsLoss(failure)) throw;
            Lost(DescribeFailure(failure, device_));
        }
    }
}

bool ReconnectingReplies::OpenWhenBack() {
    while (!open_) {
        // Also after a loss just seen: a device that fails again at once is not tried in a
        // tight loop.
        const auto next = std::chrono::steady_clock::now() + kReopenInterval;
        if (lost_ && !WaitUntil(next, keepWaiting_)) return false;
        try {
            OpenSensorPort(port_, device_);
            open_ = true;
            lost_ = false;
        } catch (const std::exception& failure) {
            if (!IsLoss(failure)) throw;
            Lost(DescribeFailure(failure, device_));
        }
    }
    return true;
}

void ReconnectingReplies::Lost(const std::string& whatFailed) {
    if (!lost_) onWaiting_(whatFailed);
    lost_ = true;
    open_ = false;
    try {
        // What the device did not take is thrown away first: a close waits for the output to
        // leave. Then the dead node is let go of at once: a USB adapter that is still held
        // open comes back under another number.
        port_.FlushOutput();
    } catch (const std::exception&) {
        // A node that is gone has no output left to wait for.
    }
    try {
        port_.Close();
    } catch (const Exception&) {
        // Nothing to be done about a node that is gone anyway; the next Open starts afresh.
    }
}

}  // namespace vz::heatmap

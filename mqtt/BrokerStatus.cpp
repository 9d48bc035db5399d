/*
 * Keeps the last connection line and three flags under one mutex, and Text() composes the status
 * from them afresh at each call, an offline publisher taking precedence over a missing first
 * frame.
 */
#include "mqtt/BrokerStatus.hpp"

namespace vz::heatmap {

void BrokerStatus::SetConnection(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connection_ = line;
    }
    // Runs after the lock is released, so a callback that calls Text() does not deadlock on
    // mutex_.
    if (printLine_) printLine_(line);
}

void BrokerStatus::ExpectFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    waitingForFrames_ = true;
}

void BrokerStatus::SetPublisherOffline(bool offline) {
    std::lock_guard<std::mutex> lock(mutex_);
    publisherOffline_ = offline;
}

void BrokerStatus::SetFrameSeen() {
    std::lock_guard<std::mutex> lock(mutex_);
    frameSeen_ = true;
}

std::string BrokerStatus::Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = connection_.empty() ? "broker: connecting" : connection_;
    if (publisherOffline_) return text + "; the publisher is offline";
    if (waitingForFrames_ && !frameSeen_) return text + "; no frame yet";
    return text;
}

}  // namespace vz::heatmap

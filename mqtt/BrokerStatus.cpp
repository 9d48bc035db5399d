/*
 * Gathers what is known of the broker under one mutex and words it on request: Text for the status
 * line, Alert for what stops or delays the frames. The dropped count is atomic and needs no lock
 * to be set.
 */
#include "mqtt/BrokerStatus.hpp"

#include "mqtt/FrameSilence.hpp"

namespace vz::heatmap {

void BrokerStatus::SetConnection(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connection_ = line;
    }
    // Called after the lock is released, so a printLine_ that asks for Text() does not deadlock on
    // the mutex.
    if (printLine_) printLine_(line);
}

void BrokerStatus::Warn(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        warning_ = line;
    }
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

void BrokerStatus::SetFrameSeen(Clock::time_point when) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastFrame_ = when;
}

std::string BrokerStatus::Text() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text = connection_.empty() ? "broker: connecting" : connection_;
    if (!warning_.empty()) text += "  " + warning_;
    if (dropped_ > 0) text += "  dropped " + std::to_string(dropped_);
    // Goes away for good with the first SetFrameSeen, as lastFrame_ is not cleared again.
    if (waitingForFrames_ && !lastFrame_) text += "  no frame yet";
    return text;
}

std::string BrokerStatus::Alert(Clock::time_point now) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string alert = SilenceNote(lastFrame_, now);
    if (publisherOffline_) alert += alert.empty() ? "offline" : "  offline";
    return alert;
}

}  // namespace vz::heatmap

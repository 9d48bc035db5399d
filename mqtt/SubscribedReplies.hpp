#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mqtt/MqttClient.hpp"
#include "mqtt/MqttSettings.hpp"
#include "viewer/loop/ReplySource.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/source/ReadPacer.hpp"

namespace vz::heatmap {

// The frames another heatmap publishes, as replies: each message on PREFIX/frame becomes the
// reply its readings would have come in. A message that is no such frame (not a JSON object
// of 768 finite readings within the sensor's range, or over 1 MiB) throws ReplyError from
// Next, for the loop to count and skip. The publisher's PREFIX/availability goes to the
// status. When frames come quicker than they are drawn, the oldest waiting are dropped.
class SubscribedReplies : public ReplySource {
public:
    // keepWaiting (optional) is asked while no frame is there: false ends the replies.
    SubscribedReplies(const SubscribeSettings& settings, WaitCheck keepWaiting);
    bool Next(std::string& reply) override;

private:
    void OnMessage(const std::string& topic, const std::optional<std::string>& payload);
    bool AwaitMessage(std::optional<std::string>& payload);

    SubscribeSettings settings_;
    WaitCheck keepWaiting_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::optional<std::string>> waiting_;  // nothing: one that was too large
    std::unique_ptr<MqttClient> client_;              // last: its thread goes before what it uses
};

}  // namespace vz::heatmap

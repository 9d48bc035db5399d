#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mqtt/IntakeCap.hpp"
#include "mqtt/MqttClient.hpp"
#include "mqtt/MqttSettings.hpp"
#include "viewer/loop/ReplySource.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/source/ReadPacer.hpp"

namespace vz::heatmap {

// The frames another heatmap publishes, as replies: each message on PREFIX/frame becomes the
// reply its readings would have come in, in the shape the publisher drew them (ShapeOfReply).
// A message that is no such frame (see PayloadFrameOf; or over 1 MiB), or one on a topic
// never subscribed, throws ReplyError from Next, for the loop to count and skip. The
// publisher's PREFIX/availability goes to the status. At most settings.maxFps frames a second
// are taken, the rest dropped unread; so are the oldest waiting when they come quicker than
// they are drawn; both are counted on the status.
class SubscribedReplies : public ReplySource {
public:
    // keepWaiting (optional) is asked while no frame is there: false ends the replies.
    SubscribedReplies(const SubscribeSettings& settings, WaitCheck keepWaiting);
    bool Next(std::string& reply) override;
    GridShape ShapeOfReply() const override { return shape_; }

private:
    // A message waiting to be read: a frame's payload (nothing when it was too large), or
    // one that came on a topic not subscribed.
    struct Waiting {
        std::optional<std::string> payload;
        std::string strayTopic;
    };

    void OnMessage(const std::string& topic, const std::optional<std::string>& payload);
    void Enqueue(Waiting message);
    bool Subscribed(const std::string& topic) const;
    bool AwaitMessage(Waiting& message);
    void TellDropped();

    SubscribeSettings settings_;
    WaitCheck keepWaiting_;
    std::vector<std::string> subscriptions_;
    IntakeCap cap_;
    GridShape shape_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Waiting> waiting_;
    std::unique_ptr<MqttClient> client_;  // last: its thread goes before what it uses
};

}  // namespace vz::heatmap

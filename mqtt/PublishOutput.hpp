#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "mqtt/MqttClient.hpp"
#include "mqtt/MqttSettings.hpp"
#include "mqtt/PrefixTopics.hpp"
#include "viewer/frame/RateMeter.hpp"
#include "viewer/loop/FrameOutput.hpp"

namespace vz::heatmap {

// How long a run waits at its start for the broker's first answer, so that a refusal ends it
// before anything is drawn; a broker that has not answered by then is waited for in the
// background.
constexpr std::chrono::milliseconds kFirstAnswerWait{5000};

// Publishes every frame under the topic prefix: PREFIX/frame (each, not retained), and,
// retained, PREFIX/state once a second, PREFIX/image at its interval, PREFIX/availability
// (online on each connection; offline as the connection's will and at a clean end) and the
// Home Assistant discovery configs when asked. Drawing hands the messages to the client's
// thread and never waits on the broker; a frame that cannot go now is dropped.
class PublishOutput : public FrameOutput {
public:
    explicit PublishOutput(const PublishSettings& settings);
    void Write(const Frame& frame) override;
    void Finish() override;

private:
    void OnConnected(MqttClient& client);
    void PublishState(const Frame& frame, std::chrono::steady_clock::time_point now);
    void PublishImage(const Frame& frame);
    std::string Topic(PrefixTopic kind) const { return TopicOf(settings_.prefix, kind); }

    PublishSettings settings_;
    RateMeter rate_;
    std::chrono::steady_clock::time_point nextState_, nextImage_;
    std::mutex stateMutex_;
    std::string latestState_;  // for the next connection
    Frame lastFrame_;          // for the state at the end
    bool finished_ = false;
    std::unique_ptr<MqttClient> client_;  // last: its thread goes before what it uses
};

}  // namespace vz::heatmap

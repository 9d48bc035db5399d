#pragma once

#include <atomic>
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

// Publishes every frame under the topic prefix: PREFIX/frame (each, not retained), and,
// retained, PREFIX/state once a second, PREFIX/image at its interval, PREFIX/availability
// (online on each connection; offline as the connection's will and at a clean end) and the
// Home Assistant discovery configs when asked (again whenever Home Assistant says it is online
// on DISCOVERY/status, with empty ones for the entities this run does not have). A prefix
// another publisher holds online when the run begins is warned of on the status. Nothing waits
// on the broker: drawing hands the messages to the client's thread, a frame that cannot go now
// is dropped, and a refusal of the first connection ends the run at the next frame.
class PublishOutput : public FrameOutput {
public:
    explicit PublishOutput(const PublishSettings& settings);
    void Write(const Frame& frame) override;
    void Finish() override;

private:
    void OnConnected(MqttClient& client);
    // The configs (and removals) of discovery when asked for, and the latest state.
    void PublishDiscovery(MqttClient& client);
    void OnMessage(const std::string& topic, const std::string& payload, bool retained);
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
    std::atomic<bool> holderAsked_{false};         // whether another holds the prefix online
    std::atomic<MqttClient*> connected_{nullptr};  // for what comes after the connection
    std::unique_ptr<MqttClient> client_;           // last: its thread goes before what it uses
};

}  // namespace vz::heatmap

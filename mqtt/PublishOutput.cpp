#include "mqtt/PublishOutput.hpp"

#include "mqtt/Discovery.hpp"
#include "mqtt/PrefixTopics.hpp"
#include "mqtt/StateJson.hpp"
#include "viewer/keep/FrameJson.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kQosFrame = 0;     // the next frame soon replaces a lost one
constexpr int kQosRetained = 1;  // state, picture, availability, configs: kept until replaced
constexpr auto kStateInterval = 1s;
constexpr auto kGoodbyeWait = 2s;  // for the last state and "offline" to reach the broker

}  // namespace

PublishOutput::PublishOutput(const PublishSettings& settings) : settings_(settings) {
    ClientHooks hooks;
    hooks.connected = [this](MqttClient& client) { OnConnected(client); };
    client_ = std::make_unique<MqttClient>(
        settings_.broker, LastWill{Topic(PrefixTopic::AVAILABILITY), kOffline}, hooks);
    client_->AwaitFirstAnswer(kFirstAnswerWait);
}

void PublishOutput::OnConnected(MqttClient& client) {
    client.Publish(Topic(PrefixTopic::AVAILABILITY), kOnline, kQosRetained, true, false);
    if (settings_.discoveryPrefix) {
        const DiscoveredDevice device{*settings_.discoveryPrefix, settings_.prefix,
                                      settings_.deviceName, settings_.version, settings_.people};
        for (const DiscoveryConfig& config : DiscoveryConfigs(device)) {
            client.Publish(config.topic, config.payload, kQosRetained, true, false);
        }
    }
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!latestState_.empty()) {
        client.Publish(Topic(PrefixTopic::STATE), latestState_, kQosRetained, true, false);
    }
}

void PublishOutput::Write(const Frame& frame) {
    client_->CheckRefusal();
    const Clock::time_point now = Clock::now();
    rate_.Add(now);
    lastFrame_ = frame;
    client_->Publish(Topic(PrefixTopic::FRAME), FrameJson(frame), kQosFrame, false);
    if (now >= nextState_) PublishState(frame, now);
    if (settings_.imageEvery.count() > 0 && now >= nextImage_) {
        nextImage_ = now + settings_.imageEvery;
        PublishImage(frame);
    }
}

void PublishOutput::PublishState(const Frame& frame, Clock::time_point now) {
    nextState_ = now + kStateInterval;
    std::string state = StateJson(frame, rate_.PerSecond());
    client_->Publish(Topic(PrefixTopic::STATE), state, kQosRetained, true);
    std::lock_guard<std::mutex> lock(stateMutex_);
    latestState_ = std::move(state);
}

void PublishOutput::PublishImage(const Frame& frame) {
    const PictureSettings& picture = settings_.picture;
    client_->Publish(Topic(PrefixTopic::IMAGE),
                     EncodeFramePng(frame.grid, PictureRange(frame.grid, picture), picture.scale,
                                    picture.smooth, PngEffort::QUICK),
                     kQosRetained, true);
}

void PublishOutput::Finish() {
    if (finished_) return;
    finished_ = true;
    // The figures of the last frame stay for whoever looks later.
    if (lastFrame_.number > 0) {
        client_->Publish(Topic(PrefixTopic::STATE), StateJson(lastFrame_, rate_.PerSecond()),
                         kQosRetained, true, false);
    }
    client_->Publish(Topic(PrefixTopic::AVAILABILITY), kOffline, kQosRetained, true, false);
    client_->Stop(kGoodbyeWait);
}

}  // namespace vz::heatmap

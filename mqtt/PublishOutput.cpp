#include "mqtt/PublishOutput.hpp"

#include "mqtt/Discovery.hpp"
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
// For a connection still being made at the end: a broker nearby answers within it, and `q` or a
// signal before a silent broker's answer is not held up for long.
constexpr auto kLateConnectionWait = 500ms;

}  // namespace

PublishOutput::PublishOutput(const PublishSettings& settings) : settings_(settings) {
    ClientHooks hooks;
    hooks.connected = [this](MqttClient& client) { OnConnected(client); };
    hooks.message = [this](const std::string& topic, const std::optional<std::string>& payload,
                           bool retained) { OnMessage(topic, payload.value_or(""), retained); };
    client_ = std::make_unique<MqttClient>(
        settings_.broker, LastWill{Topic(PrefixTopic::AVAILABILITY), kOffline}, hooks);
}

void PublishOutput::OnConnected(MqttClient& client) {
    connected_ = &client;
    // Asked before saying online, so that the broker's answer is what was there before us.
    if (!holderAsked_.exchange(true)) client.Subscribe(Topic(PrefixTopic::AVAILABILITY));
    if (settings_.discoveryPrefix) client.Subscribe(StatusTopic(*settings_.discoveryPrefix));
    client.Publish(Topic(PrefixTopic::AVAILABILITY), kOnline, kQosRetained, true, false);
    PublishDiscovery(client);
}

void PublishOutput::PublishDiscovery(MqttClient& client) {
    if (settings_.discoveryPrefix) {
        const DiscoveredDevice device{*settings_.discoveryPrefix, settings_.prefix,
                                      settings_.deviceName,       settings_.version,
                                      settings_.people,           settings_.door};
        for (const DiscoveryConfig& config : DiscoveryConfigs(device))
            client.Publish(config.topic, config.payload, kQosRetained, true, false);
        for (const DiscoveryConfig& config : RemovedConfigs(device))
            client.Publish(config.topic, config.payload, kQosRetained, true, false);
    }
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!latestState_.empty()) {
        client.Publish(Topic(PrefixTopic::STATE), latestState_, kQosRetained, true, false);
    }
}

void PublishOutput::OnMessage(const std::string& topic, const std::string& payload, bool retained) {
    if (topic == Topic(PrefixTopic::AVAILABILITY)) {
        // Only what the broker kept from before this run is another's; what follows is ours.
        if (retained && payload == kOnline && settings_.broker.status != nullptr) {
            settings_.broker.status->Warn(
                "another publisher holds " + settings_.prefix +
                " online (or one that ended without a goodbye); frames of two sensors on one "
                "prefix mix: give each its own --topic");
        }
        return;
    }
    // Home Assistant started (again): it may have missed the retained configs.
    if (settings_.discoveryPrefix && topic == StatusTopic(*settings_.discoveryPrefix) &&
        payload == kOnline) {
        PublishDiscovery(*connected_);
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
    // A run that ends before its connection came still leaves its state, when it comes soon.
    client_->AwaitFirstAnswer(kLateConnectionWait);
    // The figures of the last frame stay for whoever looks later.
    if (lastFrame_.number > 0) {
        client_->Publish(Topic(PrefixTopic::STATE), StateJson(lastFrame_, rate_.PerSecond()),
                         kQosRetained, true, false);
    }
    client_->Publish(Topic(PrefixTopic::AVAILABILITY), kOffline, kQosRetained, true, false);
    client_->Stop(kGoodbyeWait);
}

}  // namespace vz::heatmap

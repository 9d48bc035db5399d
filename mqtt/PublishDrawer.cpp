#include "mqtt/PublishDrawer.hpp"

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

}  // namespace

PublishDrawer::PublishDrawer(const PublishSettings& settings) : settings_(settings) {
    ClientHooks hooks;
    hooks.connected = [this](MqttClient& client) { OnConnected(client); };
    hooks.message = [this](const std::string& topic, const std::optional<std::string>& payload,
                           bool retained) { OnMessage(topic, payload.value_or(""), retained); };
    client_ = std::make_unique<MqttClient>(settings_.broker,
                                           LastWill{Topic("availability"), "offline"}, hooks);
}

void PublishDrawer::OnConnected(MqttClient& client) {
    connected_ = &client;
    // Asked before saying online, so that the broker's answer is what was there before us.
    if (!holderAsked_.exchange(true)) client.Subscribe(Topic("availability"));
    if (settings_.discoveryPrefix) client.Subscribe(StatusTopic(*settings_.discoveryPrefix));
    client.Publish(Topic("availability"), "online", kQosRetained, true, false);
    PublishDiscovery(client);
}

void PublishDrawer::PublishDiscovery(MqttClient& client) {
    if (settings_.discoveryPrefix) {
        const DiscoveredDevice device{*settings_.discoveryPrefix, settings_.prefix,
                                      settings_.deviceName, settings_.version, settings_.people};
        for (const DiscoveryConfig& config : DiscoveryConfigs(device))
            client.Publish(config.topic, config.payload, kQosRetained, true, false);
        for (const DiscoveryConfig& config : RemovedConfigs(device))
            client.Publish(config.topic, config.payload, kQosRetained, true, false);
    }
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!latestState_.empty()) {
        client.Publish(Topic("state"), latestState_, kQosRetained, true, false);
    }
}

void PublishDrawer::OnMessage(const std::string& topic, const std::string& payload, bool retained) {
    if (topic == Topic("availability")) {
        // Only what the broker kept from before this run is another's; what follows is ours.
        if (retained && payload == "online" && settings_.broker.status != nullptr) {
            settings_.broker.status->Warn(
                "another publisher holds " + settings_.prefix +
                " online (or one that ended without a goodbye); frames of two sensors on one "
                "prefix mix: give each its own --topic");
        }
        return;
    }
    // Home Assistant started (again): it may have missed the retained configs.
    if (settings_.discoveryPrefix && topic == StatusTopic(*settings_.discoveryPrefix) &&
        payload == "online") {
        PublishDiscovery(*connected_);
    }
}

void PublishDrawer::Draw(const Frame& frame) {
    // A refusal that came after the constructor stopped waiting surfaces here and ends the
    // drawing.
    client_->CheckRefusal();
    const Clock::time_point now = Clock::now();
    rate_.Add(now);
    lastFrame_ = frame;
    client_->Publish(Topic("frame"), FrameJson(frame), kQosFrame, false);
    // nextState_ and nextImage_ start at the clock's zero, so the first frame sends both.
    if (now >= nextState_) PublishState(frame, now);
    if (settings_.imageEvery.count() > 0 && now >= nextImage_) {
        // Counted from this frame, not from the missed due time: at 1 s with frames at 0, 0.4, 0.8
        // and 1.2 s, images go at 0 and 1.2, the next from 2.2. An image that is dropped waits for
        // the next turn too.
        nextImage_ = now + settings_.imageEvery;
        PublishImage(frame);
    }
}

void PublishDrawer::PublishState(const Frame& frame, Clock::time_point now) {
    nextState_ = now + kStateInterval;
    std::string state = StateJson(frame, rate_.PerSecond());
    client_->Publish(Topic("state"), state, kQosRetained, true);
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Kept even when Publish dropped it, for OnConnected to send. Moved only now because Publish
    // still needed the text.
    latestState_ = std::move(state);
}

void PublishDrawer::PublishImage(const Frame& frame) {
    const PictureSettings& picture = settings_.picture;
    client_->Publish(Topic("image"),
                     EncodeFramePng(frame.grid, PictureRange(frame.grid, picture), picture.scale,
                                    picture.smooth, PngEffort::QUICK),
                     kQosRetained, true);
}

void PublishDrawer::Finish() {
    if (finished_) return;
    finished_ = true;
    // A run that ends before its connection came still leaves its state, when it comes soon.
    client_->AwaitFirstAnswer(kGoodbyeWait);
    // The figures of the last frame stay for whoever looks later.
    if (lastFrame_.number > 0) {
        client_->Publish(Topic("state"), StateJson(lastFrame_, rate_.PerSecond()), kQosRetained,
                         true, false);
    }
    client_->Publish(Topic("availability"), "offline", kQosRetained, true, false);
    client_->Stop(kGoodbyeWait);
}

}  // namespace vz::heatmap

#include "mqtt/SubscribedReplies.hpp"

#include "mqtt/FramePayload.hpp"
#include "mqtt/PublishOutput.hpp"
#include "mqtt/Topics.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

constexpr size_t kMostWaiting = 16;

}  // namespace

SubscribedReplies::SubscribedReplies(const SubscribeSettings& settings, WaitCheck keepWaiting)
    : settings_(settings), keepWaiting_(std::move(keepWaiting)) {
    if (settings_.broker.status != nullptr) settings_.broker.status->ExpectFrames();
    ClientHooks hooks;
    hooks.connected = [this](MqttClient& client) {
        client.Subscribe(TopicOf(settings_.prefix, kFrameTopic));
        client.Subscribe(TopicOf(settings_.prefix, kAvailabilityTopic));
    };
    hooks.message = [this](const std::string& topic, const std::optional<std::string>& payload) {
        OnMessage(topic, payload);
    };
    client_ = std::make_unique<MqttClient>(settings_.broker, std::nullopt, hooks);
    client_->AwaitFirstAnswer(kFirstAnswerWait);
}

void SubscribedReplies::OnMessage(const std::string& topic,
                                  const std::optional<std::string>& payload) {
    if (topic == TopicOf(settings_.prefix, kAvailabilityTopic)) {
        if (settings_.broker.status != nullptr) {
            settings_.broker.status->SetPublisherOffline(payload && *payload == kOffline);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.size() == kMostWaiting) waiting_.pop_front();
        waiting_.push_back(payload);
    }
    arrived_.notify_one();
}

bool SubscribedReplies::AwaitMessage(std::optional<std::string>& payload) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (waiting_.empty()) {
        if (keepWaiting_) {
            lock.unlock();
            if (!keepWaiting_()) return false;
            lock.lock();
        }
        arrived_.wait_for(lock, kWaitCheckInterval, [this] { return !waiting_.empty(); });
        lock.unlock();
        client_->CheckRefusal();
        lock.lock();
    }
    payload = std::move(waiting_.front());
    waiting_.pop_front();
    return true;
}

bool SubscribedReplies::Next(std::string& reply) {
    std::optional<std::string> payload;
    if (!AwaitMessage(payload)) return false;
    if (!payload) {
        throw ReplyError("a published frame of over 1 MiB (" + std::to_string(kLargestPayload) +
                         " bytes)");
    }
    reply = FormatReply(FrameReadingsOf(*payload), std::nullopt);
    if (settings_.broker.status != nullptr) settings_.broker.status->SetFrameSeen();
    return true;
}

}  // namespace vz::heatmap

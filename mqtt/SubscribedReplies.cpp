/*
 * Turns MQTT messages into replies for a loop that pulls them one at a time. The client's hooks
 * sort each message in OnMessage and put frames and stray topics in a bounded queue under mutex_;
 * Next takes them out through AwaitMessage and does the parsing. Faulty messages are queued too,
 * so that their errors are thrown to the caller of Next and not inside a hook.
 */
#include "mqtt/SubscribedReplies.hpp"

#include "mqtt/FramePayload.hpp"
#include "mqtt/PrefixTopics.hpp"
#include "mqtt/PublishOutput.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "util/ShownText.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

constexpr size_t kMostWaiting = 16;

}  // namespace

SubscribedReplies::SubscribedReplies(const SubscribeSettings& settings, WaitCheck keepWaiting)
    : settings_(settings),
      keepWaiting_(std::move(keepWaiting)),
      subscriptions_{TopicOf(settings.prefix, PrefixTopic::FRAME),
                     TopicOf(settings.prefix, PrefixTopic::AVAILABILITY)},
      cap_(settings.maxFps) {
    if (settings_.broker.status != nullptr) settings_.broker.status->ExpectFrames();
    ClientHooks hooks;
    hooks.connected = [this](MqttClient& client) {
        for (const std::string& topic : subscriptions_)
            client.Subscribe(topic);
    };
    hooks.message = [this](const std::string& topic, const std::optional<std::string>& payload,
                           bool) { OnMessage(topic, payload); };
    // Created last, because the hooks use subscriptions_, cap_ and the queue as soon as a
    // connection stands.
    client_ = std::make_unique<MqttClient>(settings_.broker, std::nullopt, hooks);
}

void SubscribedReplies::OnMessage(const std::string& topic,
                                  const std::optional<std::string>& payload) {
    switch (PrefixTopicOf(settings_.prefix, topic)) {
        case PrefixTopic::AVAILABILITY:
            if (settings_.broker.status != nullptr) {
                // A payload that was not delivered counts as not offline.
                settings_.broker.status->SetPublisherOffline(payload && *payload == kOffline);
            }
            return;
        case PrefixTopic::FRAME:
            // Before anything is read of it, so that a flood costs little more than its bytes.
            if (!cap_.Take(IntakeCap::Clock::now())) return TellDropped();
            // A missing payload is passed on as it is; Next turns it into the error.
            return Enqueue({payload, ""});
        default:
            // What a broker sends that was never asked for is its fault, and counted.
            if (!Subscribed(topic)) Enqueue({std::string(), topic});
            return;
    }
}

bool SubscribedReplies::Subscribed(const std::string& topic) const {
    for (const std::string& filter : subscriptions_) {
        if (TopicMatches(filter, topic)) return true;
    }
    return false;
}

void SubscribedReplies::Enqueue(Waiting message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Tested before each push, so the queue never holds more than 16; the oldest gives way to
        // the newest.
        if (waiting_.size() == kMostWaiting) {
            waiting_.pop_front();
            cap_.CountDropped();
            TellDropped();
        }
        waiting_.push_back(std::move(message));
    }
    // Notified after the lock is released, so the woken reader need not wait for it.
    arrived_.notify_one();
}

void SubscribedReplies::TellDropped() {
    if (settings_.broker.status != nullptr) settings_.broker.status->SetDropped(cap_.Dropped());
}

bool SubscribedReplies::AwaitMessage(Waiting& message) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Messages already waiting are handed out before keepWaiting_ is asked.
    while (waiting_.empty()) {
        if (keepWaiting_) {
            // Both outside calls run unlocked, so OnMessage can go on queueing. A message that
            // arrives in between is not missed, as wait_for tests the queue before it sleeps.
            lock.unlock();
            if (!keepWaiting_()) return false;
            lock.lock();
        }
        arrived_.wait_for(lock, kWaitCheckInterval, [this] { return !waiting_.empty(); });
        lock.unlock();
        client_->CheckRefusal();
        lock.lock();
    }
    message = std::move(waiting_.front());
    waiting_.pop_front();
    return true;
}

bool SubscribedReplies::Next(std::string& reply) {
    Waiting message;
    if (!AwaitMessage(message)) return false;
    // Stray messages carry an empty payload, so they must be told apart before the payload is
    // looked at.
    if (!message.strayTopic.empty()) {
        throw ReplyError("a message on " + OneCellEach(message.strayTopic) +
                         ", which was never subscribed");
    }
    if (!message.payload) {
        throw ReplyError("a published frame of over 1 MiB (" + std::to_string(kLargestPayload) +
                         " bytes)");
    }
    // If this throws, shape_ and the status stay as they were. The message has already left the
    // queue, so the following call goes on to the next one.
    PayloadFrame frame = PayloadFrameOf(*message.payload);
    shape_ = frame.shape;
    reply = FormatReply(frame.readings, std::nullopt);
    if (settings_.broker.status != nullptr) settings_.broker.status->SetFrameSeen();
    return true;
}

}  // namespace vz::heatmap

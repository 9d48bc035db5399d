#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "mqtt/MqttSettings.hpp"
#include "mqtt/link/BrokerRelay.hpp"
#include "viewer/reply/Reply.hpp"

struct mosquitto;
struct mosquitto_message;

namespace vz::heatmap {

// The broker would not have this client: bad credentials, not authorised, a certificate that
// does not verify. Its text is "broker HOST:PORT: REASON".
class BrokerRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message a broker publishes for a client whose connection breaks without a goodbye.
struct LastWill {
    std::string topic, payload;
};

class MqttClient;

// What the client's owner does on the client's thread.
struct ClientHooks {
    // After each connection: subscribe, say it is online. It gets the client, which may not
    // yet be where its owner keeps it.
    std::function<void(MqttClient& client)> connected;
    // The payload is nothing when it was over kLargestPayload (and not copied); retained when
    // the broker replayed it as a subscription began.
    std::function<void(const std::string& topic, const std::optional<std::string>& payload,
                       bool retained)>
        message;
};

// A frame's message is held to the bound of a sensor's reply.
constexpr size_t kLargestPayload = kMaxReplyBytes;

// One connection to a broker, kept by a thread of its own, through a BrokerRelay that checks
// what the broker sends: it connects (to each address of the broker's name in turn),
// reconnects after a loss (1 s, doubling to 30 s; not starting again at 1 s after a broker that
// broke the protocol), and tells each change once: connected, or a reason for retrying other
// than the one told last. A TLS refusal of the first connection is a refusal; after a first
// success it is retried. Publishing only hands the message to that thread, never waits on the
// network, and drops it while the broker is away or while kMaxInFlight messages are still on
// their way.
class MqttClient {
public:
    static constexpr int kMaxInFlight = 8;

    MqttClient(const BrokerSettings& settings, const std::optional<LastWill>& will,
               ClientHooks hooks);
    ~MqttClient();
    MqttClient(const MqttClient&) = delete;
    MqttClient& operator=(const MqttClient&) = delete;

    // Waits at most limit for the first connection's outcome; throws BrokerRefused when the
    // broker refused it (an unreachable broker is retried, as a later loss). Nothing need
    // wait for it at the start: a refusal is also found by CheckRefusal.
    void AwaitFirstAnswer(std::chrono::milliseconds limit);
    // Throws BrokerRefused when the first connection was refused.
    void CheckRefusal() const;

    // False when the message was dropped. An unlimited message (those sent on connecting, the
    // goodbye) goes out however many are in flight.
    bool Publish(const std::string& topic, const std::string& payload, int qos, bool retain,
                 bool limited = true);
    bool Subscribe(const std::string& topic);

    // Lets what is on its way go out for at most limit, says goodbye and ends the thread.
    void Stop(std::chrono::milliseconds limit);

private:
    void Configure(const std::optional<LastWill>& will);
    void Run();
    int ConnectThroughRelay();
    int LoopWhileUp();
    bool WaitToRetry(std::chrono::seconds delay);  // false when stopped meanwhile
    void NoteLoss(const std::string& reason);
    std::string ReasonFor(int code) const;
    void Tell(const std::string& what);

    static void OnConnect(mosquitto* client, void* self, int code);
    static void OnPublish(mosquitto* client, void* self, int id);
    static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);

    BrokerSettings settings_;
    ClientHooks hooks_;
    std::unique_ptr<BrokerRelay> relay_;
    mosquitto* client_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool answered_ = false;       // the first connection came, failed or was refused
    bool everConnected_ = false;  // guarded by mutex_
    std::string lossTold_;        // the reason last told of the current loss
    std::optional<std::string> refusal_;
    std::string lastError_;  // why the relay could not listen
    bool stopping_ = false;

    std::atomic<bool> up_{false};
    std::atomic<int> inFlight_{0};
    std::atomic<bool> ending_{false};
    std::atomic<int64_t> endBy_{0};  // steady clock ticks when the goodbye may no longer wait
    std::thread thread_;
};

}  // namespace vz::heatmap

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "fleet/SensorTopic.hpp"
#include "mqtt/IntakeCap.hpp"

namespace vz::heatmap {

// What the fleet's intake lets through to the viewer.
struct IntakeLimits {
    size_t maxSensors = 64;
    double maxFps = kDefaultMaxFps;  // frames taken a second, for each sensor
};

// One message let through.
struct SensorMessage {
    SensorTopic topic;
    std::optional<std::string> payload;  // nothing: one over the size bound
    std::chrono::steady_clock::time_point arrived;
    std::chrono::system_clock::time_point received;
};

// Between the broker client's thread and the viewer's: each message on a sensor's topic is
// let through or not before anything is parsed. A sensor's frames beyond maxFps a second are
// dropped and counted (its IntakeCap); a sensor beyond maxSensors is ignored, and the first such is
// told to tooMany (once). So the viewer's work is bounded however fast the broker sends.
class FleetIntake {
public:
    FleetIntake(const IntakeLimits& limits, std::function<void(const std::string&)> tooMany);

    // On the client's thread.
    void Offer(const SensorTopic& topic, std::optional<std::string> payload,
               std::chrono::steady_clock::time_point now);
    // On the viewer's: waits at most limit for messages, and takes all that came.
    std::deque<SensorMessage> Take(std::chrono::milliseconds limit);
    // The frames of name dropped so far.
    uint64_t DroppedOf(const std::string& name) const;

private:
    IntakeCap* Admitted(const std::string& name);

    const IntakeLimits limits_;
    std::function<void(const std::string&)> tooMany_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::string, IntakeCap> sensors_;  // each sensor's cap
    std::deque<SensorMessage> waiting_;
    bool toldTooMany_ = false;
};

}  // namespace vz::heatmap

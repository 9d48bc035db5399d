#include "fleet/FleetIntake.hpp"

#include <algorithm>

namespace vz::heatmap {

namespace {

// A sensor may send this many frames at once (its clock, the network) before its pace counts.
constexpr double kBurst = 2;
// What waits for the viewer at most: the cap bounds it long before this, but for a stalled
// viewer.
constexpr size_t kMostWaiting = 4096;

}  // namespace

FleetIntake::FleetIntake(const IntakeLimits& limits,
                         std::function<void(const std::string&)> tooMany)
    : limits_(limits), tooMany_(std::move(tooMany)) {}

FleetIntake::Sensor* FleetIntake::Admitted(const std::string& name,
                                           std::chrono::steady_clock::time_point now) {
    const auto found = sensors_.find(name);
    if (found != sensors_.end()) return &found->second;
    if (sensors_.size() >= limits_.maxSensors) {
        if (!toldTooMany_ && tooMany_) {
            tooMany_("more than " + std::to_string(limits_.maxSensors) + " sensors; " + name +
                     " and any others after it are not viewed (--max-sensors)");
        }
        toldTooMany_ = true;
        return nullptr;
    }
    Sensor& sensor = sensors_[name];
    sensor.allowance = kBurst;
    sensor.last = now;
    return &sensor;
}

bool FleetIntake::TakesFrame(Sensor& sensor, std::chrono::steady_clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - sensor.last).count();
    sensor.last = now;
    sensor.allowance = std::min(kBurst, sensor.allowance + seconds * limits_.maxFps);
    if (sensor.allowance < 1) return false;
    sensor.allowance -= 1;
    return true;
}

void FleetIntake::Offer(const SensorTopic& topic, std::optional<std::string> payload,
                        std::chrono::steady_clock::time_point now) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Availability alone makes no sensor: it may belong to one long gone.
        Sensor* sensor =
            topic.part == SensorPart::AVAILABILITY ? nullptr : Admitted(topic.name, now);
        if (topic.part != SensorPart::AVAILABILITY && sensor == nullptr) return;
        if (topic.part == SensorPart::FRAME &&
            (!TakesFrame(*sensor, now) || waiting_.size() >= kMostWaiting)) {
            ++sensor->dropped;
            return;
        }
        if (waiting_.size() >= kMostWaiting) return;
        waiting_.push_back(
            SensorMessage{topic, std::move(payload), now, std::chrono::system_clock::now()});
    }
    arrived_.notify_one();
}

std::deque<SensorMessage> FleetIntake::Take(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait_for(lock, limit, [this] { return !waiting_.empty(); });
    std::deque<SensorMessage> taken;
    taken.swap(waiting_);
    return taken;
}

uint64_t FleetIntake::DroppedOf(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = sensors_.find(name);
    return found == sensors_.end() ? 0 : found->second.dropped;
}

}  // namespace vz::heatmap

/*
 * Passes messages from the client's thread to the viewer's through a bounded queue. Offer decides
 * under the mutex whether a message gets in, and Take empties the queue in one go. The sensor
 * caps, the queue and the told flag share that one mutex.
 */
#include "fleet/FleetIntake.hpp"

#include <algorithm>

#include "util/ShownText.hpp"

namespace vz::heatmap {

namespace {

// What waits for the viewer at most: the caps bound it long before this, but for a stalled
// viewer.
constexpr size_t kMostWaiting = 4096;

}  // namespace

FleetIntake::FleetIntake(const IntakeLimits& limits,
                         std::function<void(const std::string&)> tooMany)
    : limits_(limits), tooMany_(std::move(tooMany)) {}

// Call with mutex_ held. The callback runs under that lock too, so it must not call back into this
// object. The returned pointer stays good because caps are never erased.
IntakeCap* FleetIntake::Admitted(const std::string& name) {
    const auto found = sensors_.find(name);
    if (found != sensors_.end()) return &found->second;
    if (sensors_.size() >= limits_.maxSensors) {
        if (!toldTooMany_ && tooMany_) {
            tooMany_("more than " + std::to_string(limits_.maxSensors) + " sensors; " +
                     OneCellEach(name) + " and any others after it are not viewed (--max-sensors)");
        }
        toldTooMany_ = true;
        return nullptr;
    }
    // Builds the cap in place inside the map, without copying or moving one.
    return &sensors_
                .emplace(std::piecewise_construct, std::forward_as_tuple(name),
                         std::forward_as_tuple(limits_.maxFps))
                .first->second;
}

void FleetIntake::Offer(const SensorTopic& topic, std::optional<std::string> payload,
                        std::chrono::steady_clock::time_point now) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Availability alone makes no sensor: it may belong to one long gone.
        IntakeCap* cap = topic.part == SensorPart::AVAILABILITY ? nullptr : Admitted(topic.name);
        if (topic.part != SensorPart::AVAILABILITY && cap == nullptr) return;
        if (topic.part == SensorPart::FRAME && !cap->Take(now)) return;  // counted by the cap
        // Even a frame its cap let through is dropped when the queue is full, and then has to be
        // counted by hand. Other messages dropped for that reason are not counted.
        if (topic.part == SensorPart::FRAME && waiting_.size() >= kMostWaiting) {
            cap->CountDropped();
            return;
        }
        if (waiting_.size() >= kMostWaiting) return;
        waiting_.push_back(
            SensorMessage{topic, std::move(payload), now, std::chrono::system_clock::now()});
    }
    // Notified after the lock is released, so the woken thread does not run straight into it.
    arrived_.notify_one();
}

std::deque<SensorMessage> FleetIntake::Take(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition covers messages that were already waiting as well as spurious wake-ups. On a
    // timeout the result is empty.
    arrived_.wait_for(lock, limit, [this] { return !waiting_.empty(); });
    std::deque<SensorMessage> taken;
    taken.swap(waiting_);
    return taken;
}

uint64_t FleetIntake::DroppedOf(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = sensors_.find(name);
    return found == sensors_.end() ? 0 : found->second.Dropped();
}

}  // namespace vz::heatmap

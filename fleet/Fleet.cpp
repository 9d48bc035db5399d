/*
 * Keeps what is known of each sensor and answers questions about the whole fleet. Frames and
 * states go through Arrived, which finds or creates the entry before the payload is parsed, while
 * availability never creates one. The seen time drives silence and changes tells a reader that
 * something is new, so each method that alters an entry has to keep both right. Entries are not
 * erased here and std::map does not move them, so the pointers handed out last as long as the
 * Fleet.
 */
#include "fleet/Fleet.hpp"

#include "mqtt/FrameSilence.hpp"
#include "viewer/reply/Readings.hpp"

namespace vz::heatmap {

std::string SilenceOf(const FleetSensor& sensor, SteadyTime now) {
    if (sensor.offline) return "offline";
    return SilenceNote(sensor.seen, now);
}

// The limit itself counts as quiet. Online and People both leave out sensors for which this holds.
bool IsQuiet(const FleetSensor& sensor, SteadyTime now) {
    return sensor.offline || now - sensor.seen >= kSilenceSaid;
}

// Once a frame has come the state is no longer consulted, even if that frame has no detection. No
// value means not counted, which differs from a count of 0.
std::optional<size_t> PeopleOf(const FleetSensor& sensor) {
    if (sensor.frame && sensor.frame->detection) return sensor.frame->detection->people;
    if (!sensor.frame && sensor.state && sensor.state->detection) {
        return sensor.state->detection->people;
    }
    return std::nullopt;
}

// Returns null when the fleet is full and the name is new. For a known sensor seen is left alone,
// so only a good frame ends its silence.
FleetSensor* Fleet::Arrived(const std::string& name, SteadyTime now) {
    const auto found = sensors_.find(name);
    if (found != sensors_.end()) return &found->second;
    if (sensors_.size() >= maxSensors_) return nullptr;
    FleetSensor& sensor = sensors_[name];
    sensor.name = name;
    sensor.seen = now;
    // Availability may come before the first frame or state; it is applied once and its place
    // freed.
    const auto early = earlyAvailability_.find(name);
    if (early != earlyAvailability_.end()) {
        sensor.offline = early->second;
        earlyAvailability_.erase(early);
    }
    return &sensor;
}

const FleetSensor* Fleet::TakeFrame(const std::string& name,
                                    const std::optional<std::string>& payload, SteadyTime now,
                                    std::chrono::system_clock::time_point received) {
    FleetSensor* sensor = Arrived(name, now);
    if (sensor == nullptr) return nullptr;
    try {
        // Thrown to share the path of an unreadable payload: both count as bad, and the frame
        // taken before stays in place.
        if (!payload) throw ReplyError("a published frame of over 1 MiB");
        sensor->frame = SensorFrameOf(*payload, received);
    } catch (const ReplyError&) {
        ++sensor->bad;
        ++sensor->changes;
        return nullptr;
    }
    // Set after parsing, since the assignment replaced the whole frame. It is the running total of
    // bad payloads, not those since the last frame.
    sensor->frame->skipped = sensor->bad;
    ++sensor->taken;
    ++sensor->changes;
    sensor->seen = now;
    return sensor;
}

void Fleet::TakeState(const std::string& name, const std::optional<std::string>& payload,
                      SteadyTime now) {
    // Leaves before Arrived, so an emptied state neither creates a sensor nor counts as bad.
    if (!payload || payload->empty()) return;  // an emptied retained state
    FleetSensor* sensor = Arrived(name, now);
    if (sensor == nullptr) return;
    try {
        sensor->state = PayloadStateOf(*payload);
    } catch (const ReplyError&) {
        ++sensor->bad;
    }
    ++sensor->changes;
}

void Fleet::TakeAvailability(const std::string& name, const std::optional<std::string>& payload) {
    // Only the exact text "offline" means offline; any other payload, or none, counts as online.
    const bool offline = payload && *payload == "offline";
    const auto found = sensors_.find(name);
    if (found == sensors_.end()) {
        // Kept for a sensor yet to come, as many as there may be sensors.
        if (earlyAvailability_.size() < maxSensors_ || earlyAvailability_.count(name) > 0) {
            earlyAvailability_[name] = offline;
        }
        return;
    }
    if (found->second.offline == offline) return;
    found->second.offline = offline;
    ++found->second.changes;
}

// The argument is a total, not an increment; an unchanged total leaves changes alone.
void Fleet::CountDropped(const std::string& name, uint64_t dropped) {
    const auto found = sensors_.find(name);
    if (found == sensors_.end() || found->second.dropped == dropped) return;
    found->second.dropped = dropped;
    ++found->second.changes;
}

std::vector<const FleetSensor*> Fleet::Sensors() const {
    std::vector<const FleetSensor*> all;
    all.reserve(sensors_.size());
    for (const auto& [name, sensor] : sensors_)
        all.push_back(&sensor);
    return all;
}

const FleetSensor* Fleet::Find(const std::string& name) const {
    const auto found = sensors_.find(name);
    return found == sensors_.end() ? nullptr : &found->second;
}

size_t Fleet::Online(SteadyTime now) const {
    size_t online = 0;
    for (const auto& entry : sensors_)
        online += IsQuiet(entry.second, now) ? 0 : 1;
    return online;
}

size_t Fleet::People(SteadyTime now) const {
    size_t people = 0;
    for (const auto& entry : sensors_) {
        // A quiet sensor's last count is left out, and one that counts nobody adds 0.
        if (!IsQuiet(entry.second, now)) people += PeopleOf(entry.second).value_or(0);
    }
    return people;
}

}  // namespace vz::heatmap

#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fleet/SensorPayload.hpp"
#include "mqtt/FramePayload.hpp"
#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

using SteadyTime = std::chrono::steady_clock::time_point;

// One sensor of the fleet as the viewer knows it.
struct FleetSensor {
    std::string name;
    std::optional<Frame> frame;         // the latest taken; its number is the publisher's
    std::optional<PayloadState> state;  // the latest retained figures, before any frame
    bool offline = false;               // its availability says so
    uint64_t taken = 0;                 // frames taken
    uint64_t bad = 0;                   // payloads that were no frame
    uint64_t dropped = 0;               // frames over the intake's cap
    SteadyTime seen{};                  // its first message, or its latest frame
    uint64_t changes = 0;               // rises with every change that shows
};

// What is said of a sensor beside its figures: "offline" when its availability says so, "no
// frame for N s" after kSilenceSaid without one (or since it came, before its first), else
// nothing.
std::string SilenceOf(const FleetSensor& sensor, SteadyTime now);
// Whether it is to be drawn as gone (offline or silent).
bool IsQuiet(const FleetSensor& sensor, SteadyTime now);
// The people its publisher counts, when it does.
std::optional<size_t> PeopleOf(const FleetSensor& sensor);

// Every sensor viewed, by name. Sensors come with their first frame or retained state;
// availability alone is kept for a sensor that has not come yet. At most maxSensors are kept.
class Fleet {
public:
    explicit Fleet(size_t maxSensors) : maxSensors_(maxSensors) {}

    // The frame's payload (nothing: one over the size bound), taken when it is one; the sensor
    // when it was, null otherwise (counted bad, or no room for a new sensor).
    const FleetSensor* TakeFrame(const std::string& name, const std::optional<std::string>& payload,
                                 SteadyTime now, std::chrono::system_clock::time_point received);
    void TakeState(const std::string& name, const std::optional<std::string>& payload,
                   SteadyTime now);
    void TakeAvailability(const std::string& name, const std::optional<std::string>& payload);
    // Frames dropped before they came here, for a sensor that is viewed.
    void CountDropped(const std::string& name, uint64_t dropped);

    // The sensors in the order of their names.
    std::vector<const FleetSensor*> Sensors() const;
    const FleetSensor* Find(const std::string& name) const;
    size_t size() const { return sensors_.size(); }
    // The sensors not quiet, and the people counted in them.
    size_t Online(SteadyTime now) const;
    size_t People(SteadyTime now) const;

private:
    FleetSensor* Arrived(const std::string& name, SteadyTime now);

    size_t maxSensors_;
    std::map<std::string, FleetSensor> sensors_;
    std::map<std::string, bool> earlyAvailability_;  // offline, for sensors not come yet
};

}  // namespace vz::heatmap

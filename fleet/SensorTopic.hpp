#pragma once

#include <optional>
#include <string>

namespace vz::heatmap {

// What a sensor publishes below its own prefix.
enum class SensorPart { FRAME, STATE, AVAILABILITY };

// A topic of one sensor of a fleet: PREFIX/NAME/frame, PREFIX/NAME/state or
// PREFIX/NAME/availability, NAME holding one level or several.
struct SensorTopic {
    std::string name;
    SensorPart part = SensorPart::FRAME;
};

// The sensor and part a topic under prefix names; nothing for any other topic (another prefix,
// another last level, no name, an empty level in it).
std::optional<SensorTopic> SensorTopicOf(const std::string& prefix, const std::string& topic);

}  // namespace vz::heatmap

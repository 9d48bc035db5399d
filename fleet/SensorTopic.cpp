/*
 * Splits a topic into sensor name and part: the prefix is cut from the front, a known suffix from
 * the end, and what lies between must pass as a name.
 */
#include "fleet/SensorTopic.hpp"

namespace vz::heatmap {

namespace {

struct PartName {
    const char* suffix;
    SensorPart part;
};

constexpr PartName kParts[] = {{"/frame", SensorPart::FRAME},
                               {"/state", SensorPart::STATE},
                               {"/availability", SensorPart::AVAILABILITY}};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A name of levels that are none of them empty.
bool IsSensorName(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.back() != '/' &&
           name.find("//") == std::string::npos;
}

}  // namespace

std::optional<SensorTopic> SensorTopicOf(const std::string& prefix, const std::string& topic) {
    const std::string start = prefix + "/";
    if (topic.compare(0, start.size(), start) != 0) return std::nullopt;
    for (const PartName& part : kParts) {
        const std::string suffix = part.suffix;
        // In "home/frame" under "home" both ends would claim the same slash: 10 characters are
        // fewer than 5 + 6, so it names no sensor.
        if (!EndsWith(topic, suffix) || topic.size() < start.size() + suffix.size()) continue;
        // For "home/attic/east/frame" 21 - 5 - 6 leaves 10 characters, "attic/east".
        std::string name = topic.substr(start.size(), topic.size() - start.size() - suffix.size());
        if (!IsSensorName(name)) return std::nullopt;
        return SensorTopic{std::move(name), part.part};
    }
    return std::nullopt;
}

}  // namespace vz::heatmap

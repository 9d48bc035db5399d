#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vz::heatmap {

// MQTT's bound for a topic, in bytes.
constexpr size_t kLongestTopic = 65535;

// The longest topic made from a prefix: PREFIX/availability, or, with Home Assistant's
// discovery prefix, the longest of the configs' topics.
size_t LongestTopicOf(const std::string& prefix,
                      const std::optional<std::string>& discoveryPrefix = std::nullopt);

}  // namespace vz::heatmap

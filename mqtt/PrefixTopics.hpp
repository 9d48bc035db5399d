#pragma once

#include <string>

namespace vz::heatmap {

// The topics under a publisher's prefix, named once (PrefixTopics.cpp) for the publisher, the
// subscribers and the discovery configs. What a topic is under a publisher's prefix:
// PREFIX/frame, PREFIX/availability, ... or none of them (another prefix, PREFIX itself,
// PREFIX/frameX, deeper levels).
enum class PrefixTopic { FRAME, STATE, IMAGE, AVAILABILITY, NONE };

// What PREFIX/availability says.
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";

PrefixTopic PrefixTopicOf(const std::string& prefix, const std::string& topic);

// The topic of that kind under prefix ("PREFIX/frame", ...); NONE gives the prefix itself.
std::string TopicOf(const std::string& prefix, PrefixTopic kind);

// Whether topic is one an MQTT subscription to filter brings: "+" stands for one level, a
// last "#" for any number (also none) below the levels before it.
bool TopicMatches(const std::string& filter, const std::string& topic);

}  // namespace vz::heatmap

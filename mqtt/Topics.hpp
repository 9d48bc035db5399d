#pragma once

#include <string>

namespace vz::heatmap {

// The topics under a heatmap's prefix, named once for the publisher, the subscriber and the
// discovery configs: PREFIX/frame, PREFIX/state, PREFIX/image, PREFIX/availability.
constexpr const char* kFrameTopic = "frame";
constexpr const char* kStateTopic = "state";
constexpr const char* kImageTopic = "image";
constexpr const char* kAvailabilityTopic = "availability";

// What PREFIX/availability says.
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";

// PREFIX/name.
inline std::string TopicOf(const std::string& prefix, const char* name) {
    return prefix + "/" + name;
}

}  // namespace vz::heatmap

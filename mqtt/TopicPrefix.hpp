#pragma once

#include <optional>
#include <string>

namespace vz::heatmap {

// A topic level as it is published: every character outside [A-Za-z0-9_-] becomes one "_",
// whatever its bytes in UTF-8 ("Küche" is "K_che"; a byte that is no part of a well-formed
// character counts as one), so a host or device name can never add levels or wildcards. The
// same for the publisher's prefix and the subscriber's. An empty name stays empty.
std::string SanitisedLevel(const std::string& name);

// The prefix when none is given: "tavrel/HOST/SERIAL" for a device with a USB serial number,
// which stays the same from one plug-in to the next; else "tavrel/HOST/DEVICE", DEVICE being
// the last part of the device's path (ttyACM0 for /dev/ttyACM0). Each sanitised; "unknown"
// stands for an empty one.
std::string DefaultTopicPrefix(const std::string& host, const std::string& devicePath,
                               const std::string& serialNumber = "");

// What is wrong with a prefix given by the user, as the end of a usage complaint, or nothing:
// empty levels (also a leading or trailing "/") and the wildcards "+" and "#" are refused.
std::optional<std::string> TopicPrefixComplaint(const std::string& prefix);

// A prefix the user gave, each level sanitised; check it with TopicPrefixComplaint first.
std::string SanitisedTopicPrefix(const std::string& prefix);

}  // namespace vz::heatmap

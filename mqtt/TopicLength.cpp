/*
 * Finds the longest topic by building the discovery configs themselves and measuring their topics.
 */
#include "mqtt/TopicLength.hpp"

#include <algorithm>

#include "mqtt/Discovery.hpp"

namespace vz::heatmap {

size_t LongestTopicOf(const std::string& prefix,
                      const std::optional<std::string>& discoveryPrefix) {
    // The longest of the names in Topics.hpp, 13 bytes with its slash: the prefix "a/b" gives 16.
    size_t longest = prefix.size() + std::string("/availability").size();
    if (!discoveryPrefix) return longest;
    // Every entity there may be, the detector's too.
    for (const DiscoveryConfig& config :
         DiscoveryConfigs(DiscoveredDevice{*discoveryPrefix, prefix, "", "", true})) {
        longest = std::max(longest, config.topic.size());
    }
    return longest;
}

}  // namespace vz::heatmap

#pragma once

#include <string>
#include <vector>

namespace vz::heatmap {

// One retained message that makes Home Assistant create an entity.
struct DiscoveryConfig {
    std::string topic;    // DISCOVERY/COMPONENT/NODE/OBJECT/config
    std::string payload;  // its JSON
};

// What Home Assistant is told of one sensor.
struct DiscoveredDevice {
    std::string discoveryPrefix;  // "homeassistant" by default
    std::string topicPrefix;      // where the sensor's topics are
    std::string name;             // the device's name
    std::string version;          // the software's
    bool people = false;          // the detector's occupancy and count too (--detect)
    bool door = false;            // ...and the door's totals in and out (--door)
};

// The configs of one device (identified by the topic prefix) with the minimum, maximum and
// mean as temperature sensors read from PREFIX/state, and the picture as an image entity on
// PREFIX/image, all available as PREFIX/availability says; with people, also an occupancy
// binary sensor and a people count, from PREFIX/state; with door, the totals of who came in
// and went out as two counts that only grow. Each has a stable unique_id, and the
// entity id it is to get at first as default_entity_id ("sensor.NODE_min", "image.NODE_picture",
// "binary_sensor.NODE_occupied", ...).
std::vector<DiscoveryConfig> DiscoveryConfigs(const DiscoveredDevice& device);

// The configs of the entities the device does not have this run (without people, the
// occupancy and the count; without door, the totals in and out), each with an empty payload:
// retained, they make Home Assistant remove what an earlier run left.
std::vector<DiscoveryConfig> RemovedConfigs(const DiscoveredDevice& device);

// Where Home Assistant says "online" when it starts (its birth message) and "offline" when it
// stops: DISCOVERY/status.
std::string StatusTopic(const std::string& discoveryPrefix);

}  // namespace vz::heatmap

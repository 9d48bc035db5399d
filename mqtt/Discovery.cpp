#include "mqtt/Discovery.hpp"

#include <nlohmann/json.hpp>

#include "mqtt/PrefixTopics.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

namespace {

using nlohmann::json;

// The prefix as one level: "tavrel/pi4/ttyACM0" is "tavrel_pi4_ttyACM0".
std::string NodeOf(const std::string& prefix) {
    return SanitisedLevel(prefix);
}

json CommonConfig(const DiscoveredDevice& device, const std::string& object,
                  const std::string& name) {
    const std::string node = NodeOf(device.topicPrefix);
    return json{
        {"name", name},
        {"unique_id", node + "_" + object},
        {"object_id", node + "_" + object},
        {"availability_topic", TopicOf(device.topicPrefix, PrefixTopic::AVAILABILITY)},
        {"payload_available", kOnline},
        {"payload_not_available", kOffline},
        {"device",
         {{"identifiers", json::array({node})},
          {"name", device.name},
          {"manufacturer", "Tavrel"},
          {"model", SensorModelName()},
          {"sw_version", device.version}}},
    };
}

DiscoveryConfig TemperatureConfig(const DiscoveredDevice& device, const std::string& figure,
                                  const std::string& name) {
    json config = CommonConfig(device, figure, name);
    config["state_topic"] = TopicOf(device.topicPrefix, PrefixTopic::STATE);
    config["value_template"] = "{{ value_json." + figure + " }}";
    config["device_class"] = "temperature";
    config["unit_of_measurement"] = "\u00b0C";
    config["state_class"] = "measurement";
    return {
        device.discoveryPrefix + "/sensor/" + NodeOf(device.topicPrefix) + "/" + figure + "/config",
        config.dump()};
}

DiscoveryConfig ImageConfig(const DiscoveredDevice& device) {
    json config = CommonConfig(device, "image", "Heat map");
    config["image_topic"] = TopicOf(device.topicPrefix, PrefixTopic::IMAGE);
    config["content_type"] = "image/png";
    return {device.discoveryPrefix + "/image/" + NodeOf(device.topicPrefix) + "/image/config",
            config.dump()};
}

DiscoveryConfig OccupiedConfig(const DiscoveredDevice& device) {
    json config = CommonConfig(device, "occupied", "Occupied");
    config["state_topic"] = TopicOf(device.topicPrefix, PrefixTopic::STATE);
    config["value_template"] = "{{ 'ON' if value_json.occupied else 'OFF' }}";
    config["device_class"] = "occupancy";
    return {device.discoveryPrefix + "/binary_sensor/" + NodeOf(device.topicPrefix) +
                "/occupied/config",
            config.dump()};
}

DiscoveryConfig PeopleConfig(const DiscoveredDevice& device) {
    json config = CommonConfig(device, "people", "People");
    config["state_topic"] = TopicOf(device.topicPrefix, PrefixTopic::STATE);
    config["value_template"] = "{{ value_json.people }}";
    config["state_class"] = "measurement";
    config["icon"] = "mdi:account-multiple";
    return {device.discoveryPrefix + "/sensor/" + NodeOf(device.topicPrefix) + "/people/config",
            config.dump()};
}

}  // namespace

std::vector<DiscoveryConfig> DiscoveryConfigs(const DiscoveredDevice& device) {
    std::vector<DiscoveryConfig> configs = {
        TemperatureConfig(device, "min", "Minimum"), TemperatureConfig(device, "max", "Maximum"),
        TemperatureConfig(device, "mean", "Mean"), ImageConfig(device)};
    if (device.people) {
        configs.push_back(OccupiedConfig(device));
        configs.push_back(PeopleConfig(device));
    }
    return configs;
}

}  // namespace vz::heatmap

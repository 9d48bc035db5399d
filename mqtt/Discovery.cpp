/*
 * Builds the messages by which Home Assistant learns of the sensor's entities over MQTT. Each
 * config starts from CommonConfig, which ties the entity to its device and availability topic, and
 * then gets the fields of its own kind. DiscoveryConfigs gives the entities that the device's
 * settings call for, and RemovedConfigs gives empty payloads for the optional ones they rule out.
 * Both rely on ConfigTopic, so that a removal reaches the very topic of the config it withdraws.
 */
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
    // A topic prefix may have several levels, but the node has to be a single level of the config
    // topic and part of the entity ids.
    return SanitisedLevel(prefix);
}

// Home Assistant's kinds of entity, the first part of an entity id and a level of the topic.
constexpr const char* kSensorComponent = "sensor";
constexpr const char* kBinarySensorComponent = "binary_sensor";
constexpr const char* kImageComponent = "image";

// DISCOVERY/COMPONENT/NODE/OBJECT/config.
std::string ConfigTopic(const DiscoveredDevice& device, const char* component,
                        const std::string& object) {
    // With the discovery prefix "homeassistant", the max of "tavrel/pi4/ttyACM0" is at
    // "homeassistant/sensor/tavrel_pi4_ttyACM0/max/config".
    return device.discoveryPrefix + "/" + component + "/" + NodeOf(device.topicPrefix) + "/" +
           object + "/config";
}

// entity is the entity id's own part (after NODE_), where it is not object's.
json CommonConfig(const DiscoveredDevice& device, const char* component, const std::string& object,
                  const std::string& name, const std::string& entity = "") {
    // node is both the start of each unique_id and the device's identifier, which is how Home
    // Assistant groups the entities under one device. Another topic prefix therefore makes a new
    // device with new entities.
    const std::string node = NodeOf(device.topicPrefix);
    return json{
        {"name", name},
        {"unique_id", node + "_" + object},
        // Since Home Assistant 2025.10 the id an entity gets at first; object_id is ignored.
        {"default_entity_id",
         std::string(component) + "." + node + "_" + (entity.empty() ? object : entity)},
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
    json config = CommonConfig(device, kSensorComponent, figure, name);
    config["state_topic"] = TopicOf(device.topicPrefix, PrefixTopic::STATE);
    // figure serves as the object id and as the key in the state's JSON, so it must be spelled as
    // the state spells it: "max" reads value_json.max.
    config["value_template"] = "{{ value_json." + figure + " }}";
    config["device_class"] = "temperature";
    config["unit_of_measurement"] = "\u00b0C";
    config["state_class"] = "measurement";
    return {ConfigTopic(device, kSensorComponent, figure), config.dump()};
}

DiscoveryConfig ImageConfig(const DiscoveredDevice& device) {
    // Here the two ids differ: unique_id ends in "_image", while the entity id is
    // "image.NODE_picture".
    json config = CommonConfig(device, kImageComponent, "image", "Heat map", "picture");
    config["image_topic"] = TopicOf(device.topicPrefix, PrefixTopic::IMAGE);
    config["content_type"] = "image/png";
    return {ConfigTopic(device, kImageComponent, "image"), config.dump()};
}

DiscoveryConfig OccupiedConfig(const DiscoveredDevice& device) {
    json config = CommonConfig(device, kBinarySensorComponent, "occupied", "Occupied");
    config["state_topic"] = TopicOf(device.topicPrefix, PrefixTopic::STATE);
    // A binary sensor expects ON or OFF by default, which a bare JSON true or false would not
    // render as.
    config["value_template"] = "{{ 'ON' if value_json.occupied else 'OFF' }}";
    config["device_class"] = "occupancy";
    return {ConfigTopic(device, kBinarySensorComponent, "occupied"), config.dump()};
}

DiscoveryConfig PeopleConfig(const DiscoveredDevice& device) {
    json config = CommonConfig(device, kSensorComponent, "people", "People");
    config["state_topic"] = TopicOf(device.topicPrefix, PrefixTopic::STATE);
    config["value_template"] = "{{ value_json.people }}";
    // Has Home Assistant keep statistics of the count, which can go down as well as up, unlike the
    // door's totals.
    config["state_class"] = "measurement";
    config["icon"] = "mdi:account-multiple";
    return {ConfigTopic(device, kSensorComponent, "people"), config.dump()};
}

// The door's running total (entered or left): it only grows, which Home Assistant's statistics
// take as a total since the start (a restart of heatmap begins it again at 0).
DiscoveryConfig DoorConfig(const DiscoveredDevice& device, const std::string& total,
                           const std::string& name, const char* icon) {
    json config = CommonConfig(device, kSensorComponent, total, name);
    config["state_topic"] = device.topicPrefix + "/state";
    config["value_template"] = "{{ value_json." + total + " }}";
    config["state_class"] = "total_increasing";
    config["icon"] = icon;
    return {ConfigTopic(device, kSensorComponent, total), config.dump()};
}

}  // namespace

std::vector<DiscoveryConfig> DiscoveryConfigs(const DiscoveredDevice& device) {
    std::vector<DiscoveryConfig> configs = {
        TemperatureConfig(device, "min", "Minimum"), TemperatureConfig(device, "max", "Maximum"),
        TemperatureConfig(device, "mean", "Mean"), ImageConfig(device)};
    // The totals below need people as well as door. With neither there are 4 configs, with people
    // alone 6, with both 8.
    if (device.people) {
        configs.push_back(OccupiedConfig(device));
        configs.push_back(PeopleConfig(device));
    }
    if (device.people && device.door) {
        configs.push_back(DoorConfig(device, "entered", "Came in", "mdi:account-arrow-right"));
        configs.push_back(DoorConfig(device, "left", "Went out", "mdi:account-arrow-left"));
    }
    return configs;
}

// Home Assistant drops an entity when its config topic gets an empty payload. The conditions are
// the exact opposites of those in DiscoveryConfigs, so an optional entity is in one list or the
// other: with people but no door, 6 configs and 2 removals. A new optional entity has to be added
// to both, with the same component and object.
std::vector<DiscoveryConfig> RemovedConfigs(const DiscoveredDevice& device) {
    std::vector<DiscoveryConfig> removed;
    if (!device.people) {
        removed.push_back({ConfigTopic(device, kBinarySensorComponent, "occupied"), ""});
        removed.push_back({ConfigTopic(device, kSensorComponent, "people"), ""});
    }
    if (!device.people || !device.door) {
        removed.push_back({ConfigTopic(device, kSensorComponent, "entered"), ""});
        removed.push_back({ConfigTopic(device, kSensorComponent, "left"), ""});
    }
    return removed;
}

// With the prefix "homeassistant" this is "homeassistant/status", where Home Assistant by default
// announces that it has come online or gone.
std::string StatusTopic(const std::string& discoveryPrefix) {
    return discoveryPrefix + "/status";
}

}  // namespace vz::heatmap

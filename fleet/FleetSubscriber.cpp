/*
 * Turns the broker's messages into sensor messages: the client's hooks subscribe on connecting,
 * sort each topic with SensorTopicOf and offer the sensors' own to the intake with their arrival
 * time.
 */
#include "fleet/FleetSubscriber.hpp"

#include "mqtt/MqttClient.hpp"

namespace vz::heatmap {

FleetSubscriber::FleetSubscriber(const FleetSettings& settings,
                                 std::function<void(const std::string&)> tooMany)
    : prefix_(settings.prefix), intake_(settings.limits, std::move(tooMany)) {
    ClientHooks hooks;
    // Both hooks hold this, so the subscriber must stay where it was built while client_ lives.
    hooks.connected = [this](MqttClient& client) { client.Subscribe(prefix_ + "/#"); };
    hooks.message = [this](const std::string& topic, const std::optional<std::string>& payload,
                           bool) {
        if (const auto sensor = SensorTopicOf(prefix_, topic)) {
            intake_.Offer(*sensor, payload, std::chrono::steady_clock::now());
        }
    };
    // Nothing waits on the broker: a refusal is found by CheckRefusal.
    client_ = std::make_unique<MqttClient>(settings.broker, std::nullopt, hooks);
}

}  // namespace vz::heatmap

#include "fleet/FleetSubscriber.hpp"

#include "mqtt/PublishOutput.hpp"

namespace vz::heatmap {

FleetSubscriber::FleetSubscriber(const FleetSettings& settings,
                                 std::function<void(const std::string&)> tooMany)
    : prefix_(settings.prefix), intake_(settings.limits, std::move(tooMany)) {
    ClientHooks hooks;
    hooks.connected = [this](MqttClient& client) { client.Subscribe(prefix_ + "/#"); };
    hooks.message = [this](const std::string& topic, const std::optional<std::string>& payload) {
        if (const auto sensor = SensorTopicOf(prefix_, topic)) {
            intake_.Offer(*sensor, payload, std::chrono::steady_clock::now());
        }
    };
    client_ = std::make_unique<MqttClient>(settings.broker, std::nullopt, hooks);
    client_->AwaitFirstAnswer(kFirstAnswerWait);
}

}  // namespace vz::heatmap

#pragma once

#include <memory>
#include <string>

#include "fleet/FleetIntake.hpp"
#include "mqtt/MqttClient.hpp"
#include "mqtt/MqttSettings.hpp"

namespace vz::heatmap {

// What --fleet reads: every sensor publishing under prefix at the broker.
struct FleetSettings {
    BrokerSettings broker;
    std::string prefix;
    IntakeLimits limits;
};

// The broker's messages under PREFIX/# handed to the intake, those of a sensor's topics only;
// the rest is ignored. The connection is kept (and retried) by the client's own thread.
class FleetSubscriber {
public:
    // tooMany: see FleetIntake.
    FleetSubscriber(const FleetSettings& settings, std::function<void(const std::string&)> tooMany);
    FleetIntake& intake() { return intake_; }
    // Throws BrokerRefused when the first connection was refused.
    void CheckRefusal() const { client_->CheckRefusal(); }

private:
    const std::string prefix_;
    FleetIntake intake_;
    std::unique_ptr<MqttClient> client_;  // last: its thread goes before what it uses
};

}  // namespace vz::heatmap

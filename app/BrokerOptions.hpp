#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mqtt/link/IncomingCheck.hpp"

namespace CLI {
class App;
}

namespace vz::heatmap {

struct ViewerOptions;
struct BrokerSettings;
class BrokerStatus;

// Who to be at the broker of --publish or --subscribe.
struct BrokerOptions {
    std::string mqttUser;  // the password comes from a file or MQTT_PASSWORD
    std::string mqttPasswordFile;
    std::string mqttCafile;
    std::string mqttCert;
    std::string mqttKey;
    uint64_t mqttMaxPacket = kDefaultMaxPacket;  // bytes; a larger packet ends the connection
};

// The broker of --publish, --subscribe or --fleet (one at most is given); empty for none.
const std::string& BrokerUrlOf(const ViewerOptions& options);

// "heatmap: WHAT" on standard error, in one write, so that it never mixes with another line.
void PrintLine(const std::string& what);

// Says once on standard error, as "PROGRAM: WHAT "GIVEN" is "CLEANED" on the broker", where a
// prefix given is not the one on the broker.
void SayCleaned(const CLI::App& app, const std::string& what, const std::string& given,
                const std::string& cleaned);

// The options of the broker's credentials, certificates and largest packet.
void AddBrokerOptions(CLI::App& app, ViewerOptions& options);

// What is wrong with the broker options together, thrown as UsageError: a credential or
// certificate without a broker, a certificate without its key, a CA file without mqtts, a
// prefix that makes a topic over MQTT's bound, a file named that cannot be read.
void CheckBrokerOptions(const ViewerOptions& options);

// The broker of --publish or --subscribe, with the credentials (the password read now from
// --mqtt-password-file or MQTT_PASSWORD) and certificates.
BrokerSettings BrokerSettingsOf(const ViewerOptions& options);

// The broker's status for a run with --publish or --subscribe (null without): in the live
// view on its status line, otherwise each change as a line "heatmap: broker ..." on standard
// error.
std::unique_ptr<BrokerStatus> BrokerStatusFor(const ViewerOptions& options);

}  // namespace vz::heatmap

#include "app/BrokerOptions.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <stdexcept>

#include "app/Viewer.hpp"
#include "app/ViewerOptions.hpp"
#include "cli/CommandLine.hpp"
#include "cli/FileOption.hpp"
#include "mqtt/BrokerStatus.hpp"
#include "mqtt/MqttSettings.hpp"
#include "mqtt/Password.hpp"
#include "util/UsageError.hpp"

namespace vz::heatmap {

namespace {

std::optional<std::string> BrokerComplaint(const ViewerOptions& options) {
    const bool anyBrokerOption = !options.mqttUser.empty() || !options.mqttPasswordFile.empty() ||
                                 !options.mqttCafile.empty() || !options.mqttCert.empty() ||
                                 !options.mqttKey.empty();
    if (BrokerUrlOf(options).empty()) {
        if (anyBrokerOption) return "the --mqtt- options want --publish or --subscribe";
        return std::nullopt;
    }
    if (!options.mqttPasswordFile.empty() && options.mqttUser.empty()) {
        return "--mqtt-password-file wants --mqtt-user";
    }
    if (options.mqttCert.empty() != options.mqttKey.empty()) {
        return "--mqtt-cert and --mqtt-key go together";
    }
    const bool tls = ParseBrokerUrl(BrokerUrlOf(options))->address.tls;
    if (!tls && (!options.mqttCafile.empty() || !options.mqttCert.empty())) {
        return "--mqtt-cafile, --mqtt-cert and --mqtt-key want an mqtts:// broker";
    }
    return std::nullopt;
}

}  // namespace

const std::string& BrokerUrlOf(const ViewerOptions& options) {
    if (!options.publish.empty()) return options.publish;
    return options.subscribe.empty() ? options.fleet : options.subscribe;
}

void PrintLine(const std::string& what) {
    const std::string line = std::string(kViewerProgram) + ": " + what + "\n";
    const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;  // nowhere left to tell it
}

void AddBrokerOptions(CLI::App& app, ViewerOptions& options) {
    app.add_option("--mqtt-user", options.mqttUser,
                   "the user name at the broker; the password comes from --mqtt-password-file "
                   "or MQTT_PASSWORD, never from the command line")
        ->type_name("NAME");
    AddFileOption(app, "--mqtt-password-file", options.mqttPasswordFile,
                  "the broker password: the first line of FILE");
    AddFileOption(app, "--mqtt-cafile", options.mqttCafile,
                  "with mqtts://, verify the broker against these certificate authorities "
                  "instead of the system's");
    AddFileOption(app, "--mqtt-cert", options.mqttCert, "with mqtts://, a client certificate");
    AddFileOption(app, "--mqtt-key", options.mqttKey, "the client certificate's private key");
}

void CheckBrokerOptions(const ViewerOptions& options) {
    if (const auto complaint = BrokerComplaint(options)) throw UsageError(*complaint + kTryHelp);
}

BrokerSettings BrokerSettingsOf(const ViewerOptions& options) {
    const std::string& url = BrokerUrlOf(options);
    const std::optional<BrokerUrl> parsed = ParseBrokerUrl(url);
    if (!parsed) throw std::invalid_argument("not a broker's URL: " + url);
    BrokerSettings settings;
    settings.address = parsed->address;
    settings.user = options.mqttUser;
    if (!options.mqttUser.empty()) {
        settings.password = BrokerPassword(options.mqttPasswordFile).value_or("");
    }
    settings.caFile = options.mqttCafile;
    settings.certFile = options.mqttCert;
    settings.keyFile = options.mqttKey;
    return settings;
}

std::unique_ptr<BrokerStatus> BrokerStatusFor(const ViewerOptions& options) {
    if (BrokerUrlOf(options).empty()) return nullptr;
    if (options.live) return std::make_unique<BrokerStatus>();
    return std::make_unique<BrokerStatus>(PrintLine);
}

}  // namespace vz::heatmap

/*
 * Holds what publishing, subscribing and viewing a fleet share about their broker: registering the
 * credential options, checking them together, and turning them into connection settings and a
 * status. AddBrokerOptions comes before the parse, CheckBrokerOptions after it, and
 * BrokerSettingsOf and BrokerStatusFor once the options have passed. BrokerUrlOf ties these
 * together by choosing the one URL that they all go by. Complaints are gathered as optional text
 * and become a UsageError in a single place.
 */
#include "app/BrokerOptions.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "app/Source.hpp"
#include "app/Viewer.hpp"
#include "app/ViewerOptions.hpp"
#include "app/outputs/PublishDriver.hpp"
#include "cli/CommandLine.hpp"
#include "cli/FileOption.hpp"
#include "cli/Numbers.hpp"
#include "mqtt/BrokerStatus.hpp"
#include "mqtt/MqttSettings.hpp"
#include "mqtt/Password.hpp"
#include "mqtt/TopicLength.hpp"
#include "util/UsageError.hpp"

namespace vz::heatmap {

namespace {

// What is wrong with the files the options name, or nothing: the password file as it is read,
// the certificates as the system can open them.
std::optional<std::string> FileComplaint(const ViewerOptions& options) {
    if (!options.mqttPasswordFile.empty()) {
        try {
            // Read here just to learn early whether it can be; BrokerSettingsOf has the password
            // read again when it needs it.
            PasswordFromFile(options.mqttPasswordFile);
        } catch (const std::runtime_error& refused) {
            return refused.what();
        }
    }
    for (const auto& [name, path] : {std::pair{"--mqtt-cafile", options.mqttCafile},
                                     {"--mqtt-cert", options.mqttCert},
                                     {"--mqtt-key", options.mqttKey}}) {
        // Tests that the file opens for this user, not that it holds a certificate or key.
        if (!path.empty() && !std::ifstream(path)) {
            return std::string("cannot read ") + name + " \"" + path +
                   "\": " + std::strerror(errno);
        }
    }
    return std::nullopt;
}

// The longest topic made from the prefix of --publish or --subscribe against MQTT's bound.
std::optional<std::string> TopicLengthComplaint(const ViewerOptions& options) {
    const bool publishing = !options.publish.empty();
    if (!publishing && options.subscribe.empty()) return std::nullopt;
    // The default prefix, from the host's and the device's names, is far within it.
    if (publishing && options.topic.empty() && !options.haDiscovery) return std::nullopt;
    // --publish goes first here as in BrokerUrlOf, so the prefix measured belongs to the URL in
    // use.
    const std::string prefix = publishing ? TopicPrefixOf(options) : SubscribedPrefixOf(options);
    const size_t longest = LongestTopicOf(prefix, publishing ? options.haDiscovery : std::nullopt);
    if (longest <= kLongestTopic) return std::nullopt;
    return std::string(publishing ? "--topic" : "--subscribe") +
           ": the longest topic made from the prefix would be " + std::to_string(longest) +
           " bytes, over MQTT's bound of 65,535";
}

// Returns the first complaint only. Checks between options come before FileComplaint, so no file
// is opened for a combination that is refused anyway.
std::optional<std::string> BrokerComplaint(const ViewerOptions& options) {
    const bool anyBrokerOption = !options.mqttUser.empty() || !options.mqttPasswordFile.empty() ||
                                 !options.mqttCafile.empty() || !options.mqttCert.empty() ||
                                 !options.mqttKey.empty() ||
                                 options.mqttMaxPacket != kDefaultMaxPacket;
    // Without a broker the run is fine as long as no credential, certificate or changed packet
    // limit was given, and the later checks, which need a URL, are not reached.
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
    // The option callbacks store a URL only after it has parsed, which is what allows the
    // dereference here.
    const bool tls = ParseBrokerUrl(BrokerUrlOf(options))->address.tls;
    // Testing the certificate covers the key too, as the two are known by now to be both given or
    // both left out.
    if (!tls && (!options.mqttCafile.empty() || !options.mqttCert.empty())) {
        return "--mqtt-cafile, --mqtt-cert and --mqtt-key want an mqtts:// broker";
    }
    if (auto complaint = TopicLengthComplaint(options)) return complaint;
    return FileComplaint(options);
}

}  // namespace

// Returns a reference into options, so it must not be kept longer than they are. With no broker at
// all it is the empty fleet string that comes back, which callers test for.
const std::string& BrokerUrlOf(const ViewerOptions& options) {
    if (!options.publish.empty()) return options.publish;
    return options.subscribe.empty() ? options.fleet : options.subscribe;
}

void PrintLine(const std::string& what) {
    // The whole line is built first so that a single write can carry it; a short or failed write
    // is not tried again.
    const std::string line = std::string(kViewerProgram) + ": " + what + "\n";
    const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;  // nowhere left to tell it
}

void SayCleaned(const CLI::App& app, const std::string& what, const std::string& given,
                const std::string& cleaned) {
    if (cleaned == given) return;
    std::cerr << app.get_name() << ": " << what << " \"" << given << "\" is \"" << cleaned
              << "\" on the broker\n";
}

// Binds each option straight to its field in options, which therefore must stay in place until the
// parse is over.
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
    // A CONNACK is 4 bytes and a frame's message about 6 KiB; below that nothing would pass.
    AddWholeNumber(app, "--mqtt-max-packet", options.mqttMaxPacket, 16 * 1024, kLargestMqttPacket,
                   "end the connection on a packet from the broker of over N bytes")
        ->default_str(std::to_string(kDefaultMaxPacket));
}

void CheckBrokerOptions(const ViewerOptions& options) {
    // Adds the hint about help to whichever complaint came first, so the complaints themselves are
    // written without it.
    if (const auto complaint = BrokerComplaint(options)) throw UsageError(*complaint + kTryHelp);
}

BrokerSettings BrokerSettingsOf(const ViewerOptions& options) {
    const std::string& url = BrokerUrlOf(options);
    const std::optional<BrokerUrl> parsed = ParseBrokerUrl(url);
    // Reached with no broker given, or with options that did not come through the command line's
    // checks, so it throws instead of dereferencing nothing.
    if (!parsed) throw std::invalid_argument("not a broker's URL: " + url);
    BrokerSettings settings;
    settings.address = parsed->address;
    settings.user = options.mqttUser;
    // Without a user name no password is looked up, so an MQTT_PASSWORD left in the environment
    // plays no part.
    if (!options.mqttUser.empty()) {
        settings.password = BrokerPassword(options.mqttPasswordFile).value_or("");
    }
    settings.caFile = options.mqttCafile;
    settings.certFile = options.mqttCert;
    settings.keyFile = options.mqttKey;
    settings.largestPacket = options.mqttMaxPacket;
    return settings;
}

std::unique_ptr<BrokerStatus> BrokerStatusFor(const ViewerOptions& options) {
    if (BrokerUrlOf(options).empty()) return nullptr;
    // With the live view the status is built without a printer, so changes are not written as
    // lines over the picture.
    if (options.live) return std::make_unique<BrokerStatus>();
    return std::make_unique<BrokerStatus>(PrintLine);
}

}  // namespace vz::heatmap

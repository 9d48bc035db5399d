/*
 * Registers the options of publishing and subscribing on a CLI11 app and judges them once they are
 * parsed. Callbacks refuse a single bad value during the parse by throwing CLI::ValidationError,
 * and store an accepted one in ViewerOptions. What depends on several options at once waits for
 * CheckBrokerOptions, which returns the first complaint as text instead of throwing. The callbacks
 * keep references to the options, and some to the app, so both must outlive the parse.
 */
#include "app/BrokerCommandLine.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>

#include "app/SettingsOf.hpp"
#include "cli/Numbers.hpp"
#include "mqtt/BrokerUrl.hpp"
#include "mqtt/IncomingCheck.hpp"
#include "mqtt/Password.hpp"
#include "mqtt/TopicLength.hpp"
#include "mqtt/TopicPrefix.hpp"

namespace vz::heatmap {

namespace {

constexpr const char* kDefaultDiscoveryPrefix = "homeassistant";
constexpr double kLeastMaxFps = 0.01, kMostMaxFps = 10000;

// Said once, where the prefix given is not the one on the broker.
void SayCleaned(const CLI::App& app, const std::string& what, const std::string& given,
                const std::string& cleaned) {
    if (cleaned == given) return;
    std::cerr << app.get_name() << ": " << what << " \"" << given << "\" is \"" << cleaned
              << "\" on the broker\n";
}

// A topic prefix option: refused with the reason when it cannot be one, else sanitised.
CLI::Option* AddPrefix(CLI::App& app, const std::string& name, std::string& target,
                       const std::string& help) {
    // The lambda runs during the parse, after AddPrefix has returned, so it copies name but refers
    // to app and target, which must still exist then.
    auto take = [&app, name, &target](const std::string& text) {
        if (const auto complaint = TopicPrefixComplaint(text)) {
            throw CLI::ValidationError(name + ": " + *complaint + ": \"" + text + "\"");
        }
        // Cleaned only after the complaint check, and before SayCleaned compares the two. By the
        // rule in --topic's help, "attic/room 2" is stored as "attic/room_2" and the user is told
        // so.
        target = SanitisedTopicPrefix(text);
        SayCleaned(app, name, text, target);
    };
    return app.add_option_function<std::string>(name, take, help)->type_name("PREFIX");
}

// CLI11 takes a non-empty result of a check as the complaint, so this refuses just an empty name
// during the parse. Whether the file can be read is left to FileComplaint.
CLI::Option* AddFile(CLI::App& app, const std::string& name, std::string& target,
                     const std::string& help) {
    auto notEmpty = [](const std::string& path) { return path.empty() ? "wants a file name" : ""; };
    return app.add_option(name, target, help)->type_name("FILE")->check(notEmpty);
}

void AddCredentialOptions(CLI::App& app, ViewerOptions& options) {
    app.add_option("--mqtt-user", options.mqttUser,
                   "the user name at the broker; the password comes from --mqtt-password-file "
                   "or MQTT_PASSWORD, never from the command line")
        ->type_name("NAME");
    AddFile(app, "--mqtt-password-file", options.mqttPasswordFile,
            "the broker password: the first line of FILE");
    AddFile(app, "--mqtt-cafile", options.mqttCafile,
            "with mqtts://, verify the broker against these certificate authorities instead of "
            "the system's");
    AddFile(app, "--mqtt-cert", options.mqttCert, "with mqtts://, a client certificate");
    AddFile(app, "--mqtt-key", options.mqttKey, "the client certificate's private key");
    // A CONNACK is 4 bytes and a frame's message about 6 KiB; below that nothing would pass.
    AddWholeNumber(app, "--mqtt-max-packet", options.mqttMaxPacket, 16 * 1024, kLargestMqttPacket,
                   "end the connection on a packet from the broker of over N bytes")
        ->default_str(std::to_string(kDefaultMaxPacket));
}

// What is wrong with the files the options name, or nothing: the password file as it is read,
// the certificates as the system can open them.
std::optional<std::string> FileComplaint(const ViewerOptions& options) {
    if (!options.mqttPasswordFile.empty()) {
        try {
            // Called for its exception alone: the password it returns is dropped, and a refusal
            // becomes the complaint.
            PasswordFromFile(options.mqttPasswordFile);
        } catch (const std::runtime_error& refused) {
            return refused.what();
        }
    }
    // Options left empty are skipped, and the first file that fails ends the search, in the order
    // CA file, certificate, key.
    for (const auto& [name, path] : {std::pair{"--mqtt-cafile", options.mqttCafile},
                                     {"--mqtt-cert", options.mqttCert},
                                     {"--mqtt-key", options.mqttKey}}) {
        // The temporary stream only tries to open the file; what is in it, such as a malformed
        // certificate, is not looked at here.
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
    const std::string prefix = publishing ? TopicPrefixOf(options) : SubscribedPrefixOf(options);
    // The discovery prefix counts only when publishing, because a subscriber announces nothing to
    // Home Assistant.
    const size_t longest = LongestTopicOf(prefix, publishing ? options.haDiscovery : std::nullopt);
    // The bound itself is allowed: a longest topic of 65,535 bytes passes and one of 65,536 is
    // refused.
    if (longest <= kLongestTopic) return std::nullopt;
    return std::string(publishing ? "--topic" : "--subscribe") +
           ": the longest topic made from the prefix would be " + std::to_string(longest) +
           " bytes, over MQTT's bound of 65,535";
}

}  // namespace

void AddPublishOptions(CLI::App& app, ViewerOptions& options) {
    auto publish = [&options](const std::string& text) {
        const std::optional<BrokerUrl> url = ParseBrokerUrl(text);
        if (!url || !url->path.empty()) {
            throw CLI::ValidationError(
                RangeComplaint("--publish", "mqtt://HOST[:PORT] or mqtts://HOST[:PORT]", text));
        }
        options.publish = text;
    };
    auto* broker = app.add_option_function<std::string>(
                          "--publish", publish,
                          "also publish the frames, their figures and a picture to the MQTT "
                          "broker at URL (port 1883, or 8883 for mqtts://)")
                       ->type_name("URL");
    AddPrefix(app, "--topic", options.topic,
              "the topics' prefix (default tavrel/HOST/SERIAL, the USB serial number, or else "
              "tavrel/HOST/DEVICE); each level of [A-Za-z0-9_-], any other character becomes _")
        ->needs(broker);
    AddWholeNumber(app, "--publish-image-every", options.publishImageEvery, 0,
                   std::numeric_limits<uint32_t>::max(),
                   "publish a picture every N seconds (0: none)")
        ->default_str(std::to_string(options.publishImageEvery))
        ->needs(broker);
    // The value is optional, so a bare --ha-discovery arrives as empty text and takes the default
    // prefix. The default goes through the same check and cleaning as a prefix that was typed.
    auto discovery = [&options](const std::string& text) {
        const std::string prefix = text.empty() ? kDefaultDiscoveryPrefix : text;
        if (const auto complaint = TopicPrefixComplaint(prefix)) {
            throw CLI::ValidationError("--ha-discovery: " + *complaint + ": \"" + prefix + "\"");
        }
        // Having a value is itself the switch: TopicLengthComplaint takes an unset haDiscovery to
        // mean that no discovery was asked for.
        options.haDiscovery = SanitisedTopicPrefix(prefix);
    };
    app.add_option_function<std::string>("--ha-discovery", discovery,
                                         std::string("also tell Home Assistant of the sensor, "
                                                     "under its discovery PREFIX (default ") +
                                             kDefaultDiscoveryPrefix + ")")
        ->type_name("[PREFIX]")
        ->expected(0, 1)
        ->needs(broker);
    // The credentials are registered here and not in AddSubscribeOptions, so a program that offers
    // only --subscribe would lack them.
    AddCredentialOptions(app, options);
}

void AddSubscribeOptions(CLI::App& app, ViewerOptions& options) {
    auto subscribe = [&app, &options](const std::string& text) {
        const std::optional<BrokerUrl> url = ParseBrokerUrl(text);
        // Unlike --publish, the path is required to be a usable prefix, since it says whose frames
        // to draw. Either failure gives the same complaint, showing the form wanted.
        if (!url || TopicPrefixComplaint(url->path)) {
            throw CLI::ValidationError(RangeComplaint(
                "--subscribe", "mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX", text));
        }
        // The cleaned prefix is worked out here only for the notice; the option keeps the URL as
        // it was typed.
        SayCleaned(app, "--subscribe's prefix", url->path, SanitisedTopicPrefix(url->path));
        options.subscribe = text;
    };
    auto* subscription =
        app.add_option_function<std::string>(
               "--subscribe", subscribe,
               "draw the frames another heatmap publishes under PREFIX at the broker, instead "
               "of asking a device")
            ->type_name("URL/PREFIX");
    AddDecimal(app, "--max-fps", options.maxFps, kLeastMaxFps, kMostMaxFps, false,
               "take at most X frames a second from the broker; those over it are dropped and "
               "counted")
        ->default_str(std::to_string(static_cast<int>(kDefaultMaxFps)))
        ->needs(subscription);
    // An option this app has not registered comes back null and is skipped. That makes the order
    // of calls matter: one registered after this function runs would not be excluded.
    for (const char* other : {"--device", "--baud", "--record", "--replay", "--publish"}) {
        if (auto* option = app.get_option_no_throw(other)) subscription->excludes(option);
    }
}

// The order of the checks matters: the URL must be known to be there before it is parsed for its
// scheme, and the files are opened last, once the options agree with each other.
std::optional<std::string> CheckBrokerOptions(const ViewerOptions& options) {
    const std::string& url = BrokerUrlOf(options);
    // The packet limit counts as given only when it differs from the default, so naming the
    // default value without a broker brings no complaint.
    const bool anyBrokerOption = !options.mqttUser.empty() || !options.mqttPasswordFile.empty() ||
                                 !options.mqttCafile.empty() || !options.mqttCert.empty() ||
                                 !options.mqttKey.empty() ||
                                 options.mqttMaxPacket != kDefaultMaxPacket;
    if (url.empty()) {
        if (anyBrokerOption) return "the --mqtt- options want --publish or --subscribe";
        return std::nullopt;
    }
    if (!options.mqttPasswordFile.empty() && options.mqttUser.empty()) {
        return "--mqtt-password-file wants --mqtt-user";
    }
    // Comparing the two for emptiness passes both or neither, and refuses a certificate without a
    // key as well as a key without a certificate.
    if (options.mqttCert.empty() != options.mqttKey.empty()) {
        return "--mqtt-cert and --mqtt-key go together";
    }
    // Dereferenced without a test because the callbacks of --publish and --subscribe store only
    // text that ParseBrokerUrl accepts. Options filled in another way must keep to that.
    const bool tls = ParseBrokerUrl(url)->address.tls;
    // The key needs no test of its own: the pair check above has made sure that it comes with a
    // certificate.
    if (!tls && (!options.mqttCafile.empty() || !options.mqttCert.empty())) {
        return "--mqtt-cafile, --mqtt-cert and --mqtt-key want an mqtts:// broker";
    }
    if (auto complaint = TopicLengthComplaint(options)) return complaint;
    return FileComplaint(options);
}

}  // namespace vz::heatmap

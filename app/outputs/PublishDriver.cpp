/*
 * Reads the MQTT options and opens the publisher from them. Prefixes are checked and sanitised
 * while the command line is parsed, so what reaches the options is already in its final form. Open
 * gathers these, the broker's settings and the picture's into one PublishSettings, and works out a
 * default topic prefix when --topic gave none.
 */
#include "app/outputs/PublishDriver.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <limits>

#include "app/BrokerOptions.hpp"
#include "app/SettingsOf.hpp"
#include "app/ViewerOptions.hpp"
#include "cli/CommandLine.hpp"
#include "cli/Numbers.hpp"
#include "mqtt/PublishOutput.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "ports/SerialNumberOf.hpp"

namespace vz::heatmap {

namespace {

constexpr const char* kDefaultDiscoveryPrefix = "homeassistant";

// One byte less than the buffer is offered, so the zeroed last byte ends the string even where a
// long name is cut short without a terminator. A failure gives an empty name, which is passed on
// to DefaultTopicPrefix.
std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

// --publish's broker, topic prefix (by default from the host's name and the device's), picture
// and discovery.
PublishSettings PublishSettingsOf(const ViewerOptions& options) {
    PublishSettings settings;
    settings.broker = BrokerSettingsOf(options);
    settings.prefix = TopicPrefixOf(options);
    // The option is a 64-bit number, but the command line holds it to the 32-bit maximum, which
    // fits in the seconds type.
    settings.imageEvery = std::chrono::seconds(options.publishImageEvery);
    settings.picture = PictureSettingsOf(options);
    settings.discoveryPrefix = options.haDiscovery;
    // Needs the prefix set above: a topic of lab/door gives "Heat map lab/door".
    settings.deviceName = "Heat map " + settings.prefix;
    settings.version = SoftwareVersion();
    settings.people = options.detect;
    // A door counts only together with detection, the same tie that --door has on the command
    // line.
    settings.door = options.detect && options.door != DoorEdge::NONE;
    return settings;
}

// A topic prefix option: refused with the reason when it cannot be one, else sanitised.
CLI::Option* AddPrefix(CLI::App& app, const std::string& name, std::string& target,
                       const std::string& help) {
    // The callback runs at parsing, after this function has returned. It therefore holds its own
    // copy of name, while app and target are references that must last until then.
    auto take = [&app, name, &target](const std::string& text) {
        if (const auto complaint = TopicPrefixComplaint(text)) {
            throw CLI::ValidationError(name + ": " + *complaint + ": \"" + text + "\"");
        }
        target = SanitisedTopicPrefix(text);
        SayCleaned(app, name, text, target);
    };
    return app.add_option_function<std::string>(name, take, help)->type_name("PREFIX");
}

// Returns the option so that --topic, --publish-image-every and --ha-discovery can each require
// it.
CLI::Option* AddPublishUrl(CLI::App& app, ViewerOptions& options) {
    auto publish = [&options](const std::string& text) {
        const std::optional<BrokerUrl> url = ParseBrokerUrl(text);
        if (!url || !url->path.empty()) {
            throw CLI::ValidationError(
                RangeComplaint("--publish", "mqtt://HOST[:PORT] or mqtts://HOST[:PORT]", text));
        }
        options.publish = text;
    };
    return app
        .add_option_function<std::string>("--publish", publish,
                                          "also publish the frames, their figures and a picture "
                                          "to the MQTT broker at URL (port 1883, or 8883 for "
                                          "mqtts://)")
        ->type_name("URL");
}

void AddDiscovery(CLI::App& app, ViewerOptions& options, CLI::Option* broker) {
    auto discovery = [&options](const std::string& text) {
        // expected(0, 1) below lets PREFIX be left out. The text is then empty and the default
        // takes its place, going through the same check and sanitising as a given prefix.
        const std::string prefix = text.empty() ? kDefaultDiscoveryPrefix : text;
        if (const auto complaint = TopicPrefixComplaint(prefix)) {
            throw CLI::ValidationError("--ha-discovery: " + *complaint + ": \"" + prefix + "\"");
        }
        options.haDiscovery = SanitisedTopicPrefix(prefix);
    };
    app.add_option_function<std::string>("--ha-discovery", discovery,
                                         std::string("also tell Home Assistant of the sensor, "
                                                     "under its discovery PREFIX (default ") +
                                             kDefaultDiscoveryPrefix + ")")
        ->type_name("[PREFIX]")
        ->expected(0, 1)
        ->needs(broker);
}

}  // namespace

// A given --topic returns at once, before the host is asked for its name or the serial ports are
// listed.
std::string TopicPrefixOf(const ViewerOptions& options) {
    if (!options.topic.empty()) return options.topic;
    return DefaultTopicPrefix(HostName(), options.device,
                              SerialNumberOf(options.device, vz::Tavrel::ListPorts()));
}

void PublishDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    CLI::Option* broker = AddPublishUrl(app, options);
    AddPrefix(app, "--topic", options.topic,
              "the topics' prefix (default tavrel/HOST/SERIAL, the USB serial number, or else "
              "tavrel/HOST/DEVICE); each level of [A-Za-z0-9_-], any other character becomes _")
        ->needs(broker);
    AddWholeNumber(app, "--publish-image-every", options.publishImageEvery, 0,
                   std::numeric_limits<uint32_t>::max(),
                   "publish a picture every N seconds (0: none)")
        ->default_str(std::to_string(options.publishImageEvery))
        ->needs(broker);
    AddDiscovery(app, options, broker);
}

std::unique_ptr<FrameOutput> PublishDriver::Open(const ViewerOptions& options, OutputRun& run) {
    if (options.publish.empty()) return nullptr;
    PublishSettings settings = PublishSettingsOf(options);
    // The status belongs to the run and not to the options, so it is added here; it is null when
    // the run has none.
    settings.broker.status = run.broker;
    return std::make_unique<PublishOutput>(settings);
}

}  // namespace vz::heatmap

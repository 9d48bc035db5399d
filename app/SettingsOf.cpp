#include "app/SettingsOf.hpp"

#include <unistd.h>

#include <stdexcept>

#include "cli/CommandLine.hpp"
#include "mqtt/Password.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "ports/SerialNumberOf.hpp"
#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

DetectSettings DetectSettingsOf(const ViewerOptions& options) {
    DetectSettings settings;
    settings.margin = static_cast<float>(options.detectMargin);
    settings.door = options.door;
    return settings;
}

LoopSettings LoopSettingsOf(const ViewerOptions& options) {
    LoopSettings settings;
    settings.frameLimit = options.frames;
    settings.flip = options.flip;
    settings.rotation = options.rotation;
    // One publisher's bad message never ends a subscriber: it is counted and skipped.
    settings.keepGoing = options.keepGoing || !options.subscribe.empty();
    return settings;
}

PictureSettings PictureSettingsOf(const ViewerOptions& options) {
    PictureSettings settings;
    settings.range = options.range;
    settings.rangeAuto = options.rangeAuto;
    settings.scale = options.scale;
    settings.width = options.width;
    settings.smooth = options.smooth;
    return settings;
}

LiveSettings LiveSettingsOf(const ViewerOptions& options) {
    LiveSettings settings;
    settings.colour = options.colour;
    settings.range = options.range;
    settings.rangeAuto = options.rangeAuto;
    settings.pixels.smooth = options.smooth;
    settings.picture = PictureSettingsOf(options);
    return settings;
}

ServeSettings ServeSettingsOf(const ViewerOptions& options) {
    const std::optional<ServeAddress> address = ParseServeAddress(options.serve);
    if (!address) throw std::invalid_argument("not an address to serve on: " + options.serve);
    ServeSettings settings;
    settings.address = *address;
    settings.picture = PictureSettingsOf(options);
    return settings;
}

CellLook CellLookOf(const ViewerOptions& options, int terminalColours) {
    return LookFor(options.colour, options.live, terminalColours);
}

namespace {

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

}  // namespace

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
    settings.largestPacket = options.mqttMaxPacket;
    return settings;
}

std::string TopicPrefixOf(const ViewerOptions& options) {
    if (!options.topic.empty()) return options.topic;
    return DefaultTopicPrefix(HostName(), options.device,
                              SerialNumberOf(options.device, vz::Tavrel::ListPorts()));
}

std::string SubscribedPrefixOf(const ViewerOptions& options) {
    return SanitisedTopicPrefix(ParseBrokerUrl(options.subscribe)->path);
}

PublishSettings PublishSettingsOf(const ViewerOptions& options) {
    PublishSettings settings;
    settings.broker = BrokerSettingsOf(options);
    settings.prefix = TopicPrefixOf(options);
    settings.imageEvery = std::chrono::seconds(options.publishImageEvery);
    settings.picture = PictureSettingsOf(options);
    settings.discoveryPrefix = options.haDiscovery;
    settings.deviceName = "Heat map " + settings.prefix;
    settings.version = SoftwareVersion();
    settings.people = options.detect;
    return settings;
}

SubscribeSettings SubscribeSettingsOf(const ViewerOptions& options) {
    SubscribeSettings settings;
    settings.broker = BrokerSettingsOf(options);
    settings.prefix = SubscribedPrefixOf(options);
    settings.maxFps = options.maxFps;
    return settings;
}

}  // namespace vz::heatmap

/*
 * Declares the options that choose where frames come from and, once they are parsed, builds the
 * one ReplySource that the run reads. The Add functions tie each option to a field of
 * ViewerOptions and refuse bad values during parsing; BuildSource later works from those fields
 * alone. Exclusions are made by looking up options that already exist, so the order of the Add
 * calls matters: line, replay, then subscribe. The caller's keepWaiting check is handed to
 * whichever source is built.
 */
#include "app/Source.hpp"

#include <CLI/CLI.hpp>
#include <limits>

#include "app/BrokerOptions.hpp"
#include "app/Viewer.hpp"
#include "app/ViewerOptions.hpp"
#include "cli/CommandLine.hpp"
#include "cli/FileOption.hpp"
#include "cli/Numbers.hpp"
#include "cli/Switch.hpp"
#include "mqtt/SubscribedReplies.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "viewer/source/PortReplies.hpp"
#include "viewer/source/ReconnectingReplies.hpp"
#include "viewer/source/ReplayReplies.hpp"
#include "viewer/source/SensorPort.hpp"

namespace vz::heatmap {

namespace {

// Frames a second: 0.01 is one frame in 100 seconds, 10000 one every 0.1 ms.
constexpr double kLeastMaxFps = 0.01, kMostMaxFps = 10000;

std::unique_ptr<ReplySource> BuildPortSource(vz::Tavrel::SerialPort& port,
                                             const ViewerOptions& options, WaitCheck keepWaiting) {
    // With reconnect the port is left closed here, so a missing device does not fail the start.
    if (options.reconnect) {
        // The device name is copied into the lambda, which therefore does not depend on options
        // staying alive. The status that ReportFailure returns is dropped, because a loss is only
        // told and the run goes on.
        auto tell = [device = options.device](const std::string& whatFailed) {
            ReportFailure(kViewerProgram, "waiting for " + device + ": " + whatFailed, 0);
        };
        return std::make_unique<ReconnectingReplies>(port, options.device, tell,
                                                     std::move(keepWaiting));
    }
    // Opened before the source is made, so a failure reaches the caller while the live view has
    // not yet taken the screen.
    OpenSensorPort(port, options.device);
    return std::make_unique<PortReplies>(port, std::move(keepWaiting));
}

std::unique_ptr<ReplySource> BuildSubscriber(const ViewerOptions& options, BrokerStatus* status,
                                             WaitCheck keepWaiting) {
    SubscribeSettings settings;
    settings.broker = BrokerSettingsOf(options);
    settings.broker.status = status;
    settings.prefix = SubscribedPrefixOf(options);
    settings.maxFps = options.maxFps;
    return std::make_unique<SubscribedReplies>(settings, std::move(keepWaiting));
}

}  // namespace

// Needs a --subscribe URL that parses, because the result is dereferenced unchecked; the option's
// callback has refused any other. The prefix is cleaned here again since options.subscribe keeps
// the text as typed.
std::string SubscribedPrefixOf(const ViewerOptions& options) {
    return SanitisedTopicPrefix(ParseBrokerUrl(options.subscribe)->path);
}

void AddLineOptions(CLI::App& app, ViewerOptions& options) {
    auto device = [&options](const std::string& path) {
        if (path.empty()) throw CLI::ValidationError("--device wants a path");
        options.device = path;
    };
    // The default_str text is only what --help shows; the value used without the option is the
    // field's own initial one.
    app.add_option_function<std::string>("-d,--device", device, "the sensor's serial device")
        ->type_name("PATH")
        ->default_str(options.device);
    AddWholeNumber(app, "-b,--baud", options.baud, 1, std::numeric_limits<uint32_t>::max(),
                   "line speed in baud (any number the device takes)")
        ->default_str(std::to_string(options.baud));
    AddSwitch(app, "--reconnect", options.reconnect,
              "wait for a device that is missing or lost, trying it every " +
                  std::to_string(kReopenInterval.count()) + " ms");
    AddSwitch(app, "--list-ports", options.listPorts,
              "print the serial ports found and exit (nothing else is done)");
}

void AddReplayOptions(CLI::App& app, ViewerOptions& options) {
    auto* replay = AddFileOption(app, "--replay", options.replay,
                                 "draw the replies of a recording instead of asking a device");
    // A program without the line options has no --device or --baud; the lookup then gives null and
    // there is nothing to exclude.
    for (const char* line : {"--device", "--baud"}) {
        if (auto* option = app.get_option_no_throw(line)) replay->excludes(option);
    }
    // Since it needs --replay, a --speed given alone is refused during parsing.
    AddDecimal(app, "--speed", options.speed, kSlowestReplay, kFastestReplay, true,
               "replay X times as fast as recorded (0: as fast as it can)")
        ->default_str("1")
        ->needs(replay);
}

void AddSubscribeOptions(CLI::App& app, ViewerOptions& options) {
    // Runs while the command line is parsed: a URL that does not parse, or a prefix with a
    // complaint, is refused before the option is stored. url is tested first because its path is
    // read next.
    auto subscribe = [&app, &options](const std::string& text) {
        const std::optional<BrokerUrl> url = ParseBrokerUrl(text);
        if (!url || TopicPrefixComplaint(url->path)) {
            throw CLI::ValidationError(RangeComplaint(
                "--subscribe", "mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX", text));
        }
        SayCleaned(app, "--subscribe's prefix", url->path, SanitisedTopicPrefix(url->path));
        options.subscribe = text;
    };
    auto* subscription =
        app.add_option_function<std::string>(
               "--subscribe", subscribe,
               "draw the frames another heatmap publishes under PREFIX at the broker, instead "
               "of asking a device")
            ->type_name("URL/PREFIX");
    // The cast drops any fraction from the default shown in --help: 12.5 would read 12. The
    // default in force is the field's own.
    AddDecimal(app, "--max-fps", options.maxFps, kLeastMaxFps, kMostMaxFps, false,
               "take at most X frames a second from the broker; those over it are dropped and "
               "counted")
        ->default_str(std::to_string(static_cast<int>(kDefaultMaxFps)))
        ->needs(subscription);
    // An option not yet added is passed over silently, so adding one of these after this call
    // would let it be combined with --subscribe.
    for (const char* other : {"--device", "--baud", "--record", "--replay", "--publish"}) {
        if (auto* option = app.get_option_no_throw(other)) subscription->excludes(option);
    }
}

std::unique_ptr<ReplySource> BuildSource(vz::Tavrel::SerialPort& port, const ViewerOptions& options,
                                         BrokerStatus* broker, WaitCheck keepWaiting) {
    // The order decides only if several fields are set by code, as the command line refuses
    // --subscribe with --replay. The port is left untouched in the first two cases. Each branch
    // returns, so keepWaiting is moved from just once.
    if (!options.subscribe.empty()) {
        return BuildSubscriber(options, broker, std::move(keepWaiting));
    }
    if (!options.replay.empty()) {
        return std::make_unique<ReplayReplies>(options.replay, options.speed,
                                               std::move(keepWaiting));
    }
    return BuildPortSource(port, options, std::move(keepWaiting));
}

}  // namespace vz::heatmap

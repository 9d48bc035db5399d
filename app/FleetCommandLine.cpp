/*
 * Adds the viewing of many sensors at once to the command line and checks the options that go with
 * it. AddFleetOptions alters options registered earlier, so it must run after them.
 * CheckFleetOptions belongs after the parse and takes over a rule about --max-fps that CLI11
 * cannot hold in its simple form.
 */
#include "app/FleetCommandLine.hpp"

#include <CLI/CLI.hpp>

#include "app/ViewerOptions.hpp"
#include "cli/CommandLine.hpp"
#include "cli/Numbers.hpp"
#include "fleet/FleetSnapshots.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "mqtt/link/BrokerUrl.hpp"
#include "util/UsageError.hpp"

namespace vz::heatmap {

namespace {

// The sensors a fleet may have: beyond this a window's tiles are too small to see.
constexpr uint64_t kMostSensors = 1024;

}  // namespace

void AddFleetOptions(CLI::App& app, ViewerOptions& options) {
    auto fleet = [&options](const std::string& text) {
        const std::optional<BrokerUrl> url = ParseBrokerUrl(text);
        if (!url || TopicPrefixComplaint(url->path)) {
            throw CLI::ValidationError(RangeComplaint(
                "--fleet", "mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX", text));
        }
        options.fleet = text;
    };
    auto* viewed = app.add_option_function<std::string>(
                          "--fleet", fleet,
                          "view every sensor that publishes under PREFIX at the broker at once, "
                          "instead of asking a device")
                       ->type_name("URL/PREFIX");
    // The publishers turn their pictures and count their people; the fleet shows them so.
    for (const char* other : {"--device", "--baud", "--record", "--replay", "--publish",
                              "--subscribe", "--reconnect", "--flip", "--rotate", "--detect"}) {
        // Options that this app does not have come back null and are passed over.
        if (auto* option = app.get_option_no_throw(other)) viewed->excludes(option);
    }
    // --max-fps caps each sensor of a fleet too.
    if (auto* maxFps = app.get_option_no_throw("--max-fps")) {
        // A need for --subscribe would refuse --max-fps beside --fleet, so it is lifted here.
        // CheckFleetOptions then demands one or the other.
        if (auto* subscribe = app.get_option_no_throw("--subscribe"))
            maxFps->remove_needs(subscribe);
        // Notes that the option was typed, which its value cannot show when it equals the default.
        maxFps->each([&options](const std::string&) { options.maxFpsGiven = true; });
    }
    AddWholeNumber(app, "--max-sensors", options.maxSensors, 1, kMostSensors,
                   "with --fleet, view at most N sensors; any more are ignored")
        ->default_str(std::to_string(options.maxSensors))
        ->needs(viewed);
}

void CheckFleetOptions(const ViewerOptions& options) {
    if (options.maxFpsGiven && options.fleet.empty() && options.subscribe.empty()) {
        throw UsageError(std::string("--max-fps requires --subscribe or --fleet") + kTryHelp);
    }
    // The pattern's rule applies to a fleet only; a single sensor's --snapshot is not judged here.
    if (options.fleet.empty() || options.snapshot.empty()) return;
    if (const auto complaint =
            FleetSnapshots::PatternComplaint(options.snapshot, options.snapshotEvery)) {
        throw UsageError(RangeComplaint("--snapshot", *complaint, options.snapshot) + kTryHelp);
    }
}

}  // namespace vz::heatmap

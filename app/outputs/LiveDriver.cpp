/*
 * Builds the live view from the options and connects it to the run, for one sensor or a fleet.
 * Start or StartFleet makes the view, which the caller keeps and lends back through run.live. Open
 * or OpenFleet then asks that view for the output that draws on it, so the view has to be started
 * first.
 */
#include "app/outputs/LiveDriver.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/SettingsOf.hpp"
#include "app/ViewerOptions.hpp"
#include "cli/CommandLine.hpp"
#include "fleet/tiles/FleetLiveView.hpp"
#include "mqtt/BrokerStatus.hpp"
#include "util/UsageError.hpp"
#include "viewer/live/Keys.hpp"
#include "viewer/live/LiveView.hpp"

namespace vz::heatmap {

void LiveDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    auto* live = app.add_flag("--live", options.live,
                              std::string("draw each frame in place on the terminal's alternate "
                                          "screen, with a status line. Keys: ") +
                                  kKeysHelp + ", Esc hides the cursor, ? lists the keys");
    // What --live draws in colour; the flag stays for the scripts that give it.
    app.add_flag("--fill",
                 "in --live with colour, the picture as large as the window holds (the "
                 "default)")
        ->needs(live);
}

// The clash with --csv - is tested before the terminal. With --live --csv - sent into a file both
// tests would fail, and the message then names the two options rather than the redirection.
void LiveDriver::Check(const ViewerOptions& options) {
    if (!options.live) return;
    if (options.NumbersOnStandardOutput()) {
        throw UsageError(
            std::string("--live draws on standard output, where --csv - puts the numbers") +
            kTryHelp);
    }
    if (isatty(STDOUT_FILENO) != 1) {
        throw UsageError(std::string("--live wants standard output to be a terminal") + kTryHelp);
    }
    if (options.quiet) {
        throw UsageError(std::string("--live draws in the terminal, which --quiet keeps empty") +
                         kTryHelp);
    }
}

std::unique_ptr<FrameOutput> LiveDriver::Open(const ViewerOptions&, OutputRun& run) {
    // No view was started, so there is nothing to draw on.
    if (run.live == nullptr) return nullptr;
    return run.live->MakeDrawer();
}

std::unique_ptr<LiveView> LiveDriver::Start(const ViewerOptions& options, OutputRun& run) {
    if (!options.live) return nullptr;
    LiveSettings settings = LiveSettingsOf(options);
    // The callbacks keep a copy of the pointer, not of the status, so the BrokerStatus must
    // outlive the view. Without a broker both stay unset.
    if (const BrokerStatus* broker = run.broker) {
        settings.extraStatus = [broker] { return broker->Text(); };
        settings.leadStatus = [broker] { return broker->Alert(); };
    }
    return StartLiveView(settings, run.loop);
}

std::unique_ptr<FleetLiveView> LiveDriver::StartFleet(const ViewerOptions& options,
                                                      FleetOutputRun& run) {
    if (!options.live) return nullptr;
    LiveSettings settings = LiveSettingsOf(options);
    // Broker and extra are copied into the callback, so it does not depend on run itself; the
    // BrokerStatus pointed to must still outlive the view. An unset extra is tested before the
    // call, since calling an empty std::function throws.
    settings.extraStatus = [broker = run.broker, extra = run.extraStatus] {
        std::string text = broker != nullptr ? broker->Text() : "";
        const std::string more = extra ? extra() : "";
        // Two spaces part the texts only when both have something: "A" and "B" give "A  B", while
        // "B" alone gets no leading gap.
        if (!more.empty()) text += (text.empty() ? "" : "  ") + more;
        return text;
    };
    return std::make_unique<FleetLiveView>(settings);
}

std::unique_ptr<FleetOutput> LiveDriver::OpenFleet(const ViewerOptions&, FleetOutputRun& run) {
    if (run.live == nullptr) return nullptr;
    return run.live->MakeOutput();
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

}  // namespace vz::heatmap

#pragma once

#include <memory>

#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

struct LiveSettings;

struct LiveOptions {
    bool live = false;  // in place on the alternate screen
};

// The frames drawn in place on the live view, which the run starts (Start) once the outputs
// that open before it are open.
struct LiveDriver {
    using Options = LiveOptions;
    static constexpr Opens kOpens = Opens::kAfterLive;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    // --live on a standard output that is not a terminal, or that carries the numbers of
    // --csv -, or with --quiet.
    static void Check(const ViewerOptions& options);
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions& options, OutputRun& run);
    // The live view of --live, taking the screen and the keys (null without it), with the
    // broker's status on its status line when there is one.
    static std::unique_ptr<LiveView> Start(const ViewerOptions& options, OutputRun& run);
    // The same for a fleet: its tiles take the screen and the keys (null without --live), with
    // the broker's status and the run's extra on their status line; OpenFleet hands them each
    // frame.
    static std::unique_ptr<FleetLiveView> StartFleet(const ViewerOptions& options,
                                                     FleetOutputRun& run);
    static std::unique_ptr<FleetOutput> OpenFleet(const ViewerOptions& options,
                                                  FleetOutputRun& run);
};

// The live view's colour choice, range and pictures.
LiveSettings LiveSettingsOf(const ViewerOptions& options);

}  // namespace vz::heatmap

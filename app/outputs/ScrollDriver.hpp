#pragma once

#include <memory>
#include <ostream>

#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

struct ScrollOptions {
    bool quiet = false;  // draw nothing in the terminal
};

// The frames scrolling on standard output, heatmap's drawing with no options: unless the live
// view has the screen, the numbers of --csv - go there, or --quiet.
struct ScrollDriver : NoChecks {
    using Options = ScrollOptions;
    static constexpr Opens kOpens = Opens::kAfterLive;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions& options, OutputRun& run);
    // A fleet's sensors coming and going, a line each, on the same terms.
    static std::unique_ptr<FleetOutput> OpenFleet(const ViewerOptions& options,
                                                  FleetOutputRun& run);
};

// The scrolling frames: exactly as specified for heatmap with no options (on the readings as
// they came); from the turned grid, or in colour, when options ask for that.
std::unique_ptr<FrameOutput> BuildScrollDrawer(const ViewerOptions& options, std::ostream& out);

}  // namespace vz::heatmap

#pragma once

#include <memory>
#include <string>

#include "app/outputs/OutputDriver.hpp"
#include "server/ServeSettings.hpp"

namespace vz::heatmap {

struct ServeOptions {
    std::string serve;  // "PORT" or "ADDR:PORT"; empty for none
};

// --serve: the frames shown to browsers; the line saying where goes to standard error.
struct ServeDriver : NoChecks {
    using Options = ServeOptions;
    static constexpr Opens kOpens = Opens::kAfterLive;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions& options, OutputRun& run);
    // The fleet's page and routes.
    static std::unique_ptr<FleetOutput> OpenFleet(const ViewerOptions& options,
                                                  FleetOutputRun& run);
};

// --serve's address and pictures (for the fleet's server too); throws std::invalid_argument for
// an address it cannot take.
ServeSettings ServeSettingsOf(const ViewerOptions& options);

}  // namespace vz::heatmap

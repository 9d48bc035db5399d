#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

struct SnapshotOptions {
    std::string snapshot;        // PNG of the last frame, or a pattern with --snapshot-every
    uint64_t snapshotEvery = 0;  // write every Nth frame to the pattern
};

// --snapshot: the last frame's picture at the end, or with --snapshot-every every Nth frame's.
struct SnapshotDriver {
    using Options = SnapshotOptions;
    static constexpr Opens kOpens = Opens::kAfterLive;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    // A --snapshot-every pattern without its one number; a picture whose folder is missing or
    // read-only.
    static void Check(const ViewerOptions& options);
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions& options, OutputRun& run);
    // Each sensor's pictures, the pattern's %s its name.
    static std::unique_ptr<FleetOutput> OpenFleet(const ViewerOptions& options,
                                                  FleetOutputRun& run);
};

}  // namespace vz::heatmap

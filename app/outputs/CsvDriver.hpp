#pragma once

#include <memory>
#include <string>

#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

// What --csv takes for standard output.
constexpr const char* kStandardOutputName = "-";

struct CsvOptions {
    std::string csv;  // append one line per frame; "-" for standard output
    // True when the numbers go to standard output (--csv -), which then carries nothing else.
    bool NumbersOnStandardOutput() const { return csv == kStandardOutputName; }
};

// --csv: each frame's time and readings as a line of comma-separated values.
struct CsvDriver : NoChecks {
    using Options = CsvOptions;
    static constexpr Opens kOpens = Opens::kAfterLive;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions& options, OutputRun& run);
    // Every sensor's frames, with its name.
    static std::unique_ptr<FleetOutput> OpenFleet(const ViewerOptions& options,
                                                  FleetOutputRun& run);
};

}  // namespace vz::heatmap

#pragma once

#include <memory>
#include <string>

#include "app/outputs/OutputDriver.hpp"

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
};

}  // namespace vz::heatmap

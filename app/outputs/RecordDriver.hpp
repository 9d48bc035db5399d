#pragma once

#include <memory>
#include <string>

#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

struct RecordOptions {
    std::string record;  // append every reply to this recording
    bool force = false;  // let --record replace an existing file
};

// --record: every reply as it came, with its time, into a new recording. It takes the replies,
// not the frames (a bad one skipped is recorded too), and opens first, so that an existing
// recording ends the run before the device is touched.
struct RecordDriver {
    using Options = RecordOptions;
    static constexpr Opens kOpens = Opens::kBeforeSource;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    // --record onto the file being replayed.
    static void Check(const ViewerOptions& options);
    // Sets the loop's reply hook and makes the recording (refusing an existing one with
    // UsageError); no frame output.
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions& options, OutputRun& run);
};

}  // namespace vz::heatmap

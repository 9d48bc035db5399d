#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "app/ViewerOptions.hpp"

namespace vz::heatmap {

// The options that pick the sensor's port and line (heatmap's own).
void AddLineOptions(CLI::App& app, ViewerOptions& options);

// The options of how a run treats what goes wrong (heatmap's own).
void AddRunOptions(CLI::App& app, ViewerOptions& options);

// The options of what is drawn and for how long, shared by heatmap and heatmap-demo.
void AddDisplayOptions(CLI::App& app, ViewerOptions& options);

// What is wrong with the display options together, as a usage complaint, after parsing and
// before anything is opened: --live on a standard output that is not a terminal, or that
// carries the numbers of --csv -, or with --quiet.
std::optional<std::string> CheckDisplayOptions(const ViewerOptions& options);

// The options of keeping what was seen (recordings, replays, pictures, numbers), shared by
// heatmap and heatmap-demo. Add them after the line options, which a replay excludes.
void AddKeepOptions(CLI::App& app, ViewerOptions& options);

// The options of serving the frames to browsers (--serve, --quiet), shared by heatmap and
// heatmap-demo.
void AddServeOptions(CLI::App& app, ViewerOptions& options);

// The options of counting the people in the frames (--detect, --detect-margin), shared by
// heatmap and heatmap-demo.
void AddDetectOptions(CLI::App& app, ViewerOptions& options);

}  // namespace vz::heatmap

#pragma once

#include <CLI/CLI.hpp>

#include "ViewerOptions.hpp"

// The options that pick the sensor's port and line (heatmap's own).
void AddLineOptions(CLI::App& app, ViewerOptions& options);

// The options of what is drawn and for how long, shared by heatmap and heatmap-demo.
void AddDisplayOptions(CLI::App& app, ViewerOptions& options);

// The options of keeping what was seen (recordings, replays, pictures, numbers), shared by
// heatmap and heatmap-demo. Add them after the line options, which a replay excludes.
void AddKeepOptions(CLI::App& app, ViewerOptions& options);

// The options of serving the frames to browsers (--serve, --quiet), shared by heatmap and
// heatmap-demo.
void AddServeOptions(CLI::App& app, ViewerOptions& options);

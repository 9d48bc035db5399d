#pragma once

#include <CLI/CLI.hpp>
#include <vector>

#include "app/ViewerOptions.hpp"
#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

// Adds the viewer's options to a program's command line, in the order --help shows them: the
// sensor's line (withLine: heatmap's own), the loop's, the look's, the detector's, the
// replay's, each output's in the list's order, the broker's and, withLine, --subscribe.
void AddViewerOptions(CLI::App& app, ViewerOptions& options,
                      const std::vector<OutputDriver>& outputs, bool withLine);

// What is wrong with the options together, after parsing and before anything is opened: each
// output's checks in the list's order (with --fleet the live view's and the fleet's), then the
// broker's. Throws UsageError.
void CheckViewerOptions(const ViewerOptions& options,
                        const std::vector<OutputDriver>& outputs = ViewerOutputs::Entries());

}  // namespace vz::heatmap

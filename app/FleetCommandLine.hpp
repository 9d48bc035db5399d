#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "app/ViewerOptions.hpp"

namespace vz::heatmap {

// --fleet and --max-sensors (heatmap's own), and --max-fps for a fleet's sensors too. Add them
// after the line, keep and broker options, which --fleet excludes in part.
void AddFleetOptions(CLI::App& app, ViewerOptions& options);

// What is wrong with the options beside --fleet, as a usage complaint: a --snapshot pattern
// without its place for the sensor's name.
std::optional<std::string> CheckFleetOptions(const ViewerOptions& options);

}  // namespace vz::heatmap

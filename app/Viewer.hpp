#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/ViewerOptions.hpp"
#include "viewer/source/DescribeFailure.hpp"
#include "viewer/source/SensorLine.hpp"

namespace vz::heatmap {

// The name the viewer's messages begin with.
constexpr const char* kViewerProgram = "heatmap";

// Opens the sensor's port as options say and runs the poll loop on it, drawing on out.
void RunViewer(const ViewerOptions& options, std::ostream& out);

// Opens device with the sensor's settings and runs the poll loop on it.
void RunViewer(const std::string& device, std::ostream& out,
               std::optional<uint64_t> frameLimit = std::nullopt);

}  // namespace vz::heatmap

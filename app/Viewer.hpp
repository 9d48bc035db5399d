#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ViewerOptions.hpp"
#include "app/outputs/OutputDriver.hpp"
#include "viewer/source/DescribeFailure.hpp"
#include "viewer/source/SensorLine.hpp"

namespace vz::heatmap {

// The name the viewer's messages begin with.
constexpr const char* kViewerProgram = "heatmap";

// Opens the source and the outputs options ask for (checked with CheckViewerOptions), and runs
// the poll loop from one to the others; out is standard output. The outputs are the list's
// unless others are given.
void RunViewer(const ViewerOptions& options, std::ostream& out,
               const std::vector<OutputDriver>& outputs = ViewerOutputs::Entries());

// Opens device with the sensor's settings and runs the poll loop on it.
void RunViewer(const std::string& device, std::ostream& out,
               std::optional<uint64_t> frameLimit = std::nullopt);

}  // namespace vz::heatmap

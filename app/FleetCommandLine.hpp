#pragma once

#include <cstddef>
#include <string>

namespace CLI {
class App;
}

namespace vz::heatmap {

struct ViewerOptions;

// Every sensor on a broker, instead of one sensor's source and outputs.
struct FleetOptions {
    std::string fleet;         // mqtt[s]://HOST[:PORT]/PREFIX instead of a device; empty for none
    size_t maxSensors = 64;    // the sensors of --fleet viewed at most
    bool maxFpsGiven = false;  // --max-fps, which wants --subscribe or --fleet
};

// --fleet and --max-sensors (heatmap's own), and --max-fps for a fleet's sensors too. Add them
// after the line, keep and broker options, which --fleet excludes in part.
void AddFleetOptions(CLI::App& app, ViewerOptions& options);

// What is wrong with the options beside --fleet, thrown as UsageError: --max-fps without
// --subscribe or --fleet, a --snapshot pattern without its place for the sensor's name.
void CheckFleetOptions(const ViewerOptions& options);

}  // namespace vz::heatmap

// heatmap: a live heat map of the sensor on a serial line.
#include "app/Programs.hpp"

#include <iostream>

#include "app/FleetCommandLine.hpp"
#include "app/FleetViewer.hpp"
#include "app/PrintPortTable.hpp"
#include "app/RunProgram.hpp"
#include "app/Viewer.hpp"

namespace vz::heatmap {

// The lambdas below capture nothing, so whatever they need arrives through the options that
// RunProgram fills from the command line before it calls run.
int HeatmapMain(int argc, char** argv) {
    Program heatmap;
    heatmap.name = kViewerProgram;
    heatmap.description = "Asks the sensor for frames of " + std::to_string(kSensor.grid.cells()) +
                          " readings and draws each as " + std::to_string(kSensor.grid.rows) +
                          " rows of " + std::to_string(kSensor.grid.columns) +
                          " shade characters, one frame after another.";
    heatmap.withLine = true;
    heatmap.addOwnOptions = [](CLI::App& app, ViewerOptions& options) {
        AddFleetOptions(app, options);
    };
    heatmap.run = [](const ViewerOptions& options) {
        // The first match wins: --list-ports prints and returns even when a fleet or a device is
        // also named, and a fleet comes before the single sensor.
        if (options.listPorts) {
            PrintPortTable(std::cout);
        } else if (!options.fleet.empty()) {
            RunFleetViewer(options, std::cout);
        } else {
            RunViewer(options, std::cout);
        }
    };
    // Called only after run or the checks have thrown, with the options as parsed, so the message
    // can use the device that was asked for.
    heatmap.describeFailure = [](const std::exception& failure, const ViewerOptions& options) {
        return DescribeFailure(failure, options.device);
    };
    return RunProgram(heatmap, argc, argv);
}

}  // namespace vz::heatmap

// heatmap: a live heat map of the sensor on a serial line.
#include "app/Programs.hpp"

#include <iostream>

#include "app/BrokerCommandLine.hpp"
#include "app/FleetCommandLine.hpp"
#include "app/FleetViewer.hpp"
#include "app/PrintPortTable.hpp"
#include "app/Viewer.hpp"
#include "app/ViewerCommandLine.hpp"
#include "cli/CommandLine.hpp"
#include "cli/UsageError.hpp"

namespace vz::heatmap {

int HeatmapMain(int argc, char** argv) {
    ViewerOptions options;
    const auto app = MakeCommandLine(
        kViewerProgram,
        "Asks the sensor for frames of 768 readings and draws each as 24 rows of 32 "
        "shade characters, one frame after another.");
    AddLineOptions(*app, options);
    AddRunOptions(*app, options);
    AddDisplayOptions(*app, options);
    AddKeepOptions(*app, options);
    AddServeOptions(*app, options);
    AddDetectOptions(*app, options);
    AddPublishOptions(*app, options);
    AddSubscribeOptions(*app, options);
    AddFleetOptions(*app, options);
    if (auto status = ParseCommandLine(*app, argc, argv)) return *status;
    for (const auto& problem :
         {CheckDisplayOptions(options), CheckBrokerOptions(options), CheckFleetOptions(options)}) {
        if (problem) return ReportFailure(kViewerProgram, *problem + kTryHelp, kUsageStatus);
    }
    try {
        if (options.listPorts) {
            PrintPortTable(std::cout);
        } else if (!options.fleet.empty()) {
            RunFleetViewer(options, std::cout);
        } else {
            RunViewer(options, std::cout);
        }
    } catch (const UsageError& refused) {
        return ReportFailure(kViewerProgram, refused.what(), kUsageStatus);
    } catch (const std::exception& failure) {
        return ReportFailure(kViewerProgram, DescribeFailure(failure, options.device), 1);
    } catch (...) {
        return ReportFailure(kViewerProgram, "unknown error", 1);
    }
    return 0;
}

}  // namespace vz::heatmap

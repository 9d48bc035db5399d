// heatmap-demo: the viewer's own poll loop against a simulated sensor, in one process.
#include "app/Programs.hpp"

#include <iostream>

#include "app/BrokerCommandLine.hpp"
#include "app/Viewer.hpp"
#include "app/ViewerCommandLine.hpp"
#include "cli/CommandLine.hpp"
#include "cli/UsageError.hpp"
#include "sim/Options.hpp"
#include "sim/PeopleFeed.hpp"
#include "sim/Sensor.hpp"
#include "sim/SensorThread.hpp"

namespace vz::heatmap {

int DemoMain(int argc, char** argv) {
    SimOptions options;
    ViewerOptions view;
    const auto app = MakeCommandLine(
        "heatmap-demo",
        "Shows the heat map without hardware: a simulated sensor answers on the master of a "
        "pseudo-terminal (in a thread), and the same poll loop as heatmap reads it through a "
        "SerialPort opened on the slave with heatmap's settings.");
    AddDisplayOptions(*app, view);
    AddKeepOptions(*app, view);
    AddServeOptions(*app, view);
    AddDetectOptions(*app, view);
    AddPublishOptions(*app, view);
    AddSimOptions(*app, options, OptionSet{false, false, false, true});
    if (auto status = ParseCommandLine(*app, argc, argv)) return *status;
    for (const auto& problem : {CheckDisplayOptions(view), CheckBrokerOptions(view)}) {
        if (problem) return ReportFailure("heatmap-demo", *problem + kTryHelp, kUsageStatus);
    }
    try {
        PtyPair pty;
        pty.HoldSlave();
        RunBesideSensor(
            pty,
            [&](const std::atomic<bool>& stop) {
                ReplyFeed feed = PeopleFeed(options);
                ServeSensor(pty.master(), SensorPace{options.fps, 0}, std::nullopt, stop,
                            std::move(feed));
            },
            [&] {
                view.device = pty.slavePath();
                RunViewer(view, std::cout);
            });
    } catch (const UsageError& refused) {
        return ReportFailure("heatmap-demo", refused.what(), kUsageStatus);
    } catch (const std::exception& e) {
        return ReportFailure("heatmap-demo", DescribeFailure(e, "the demo's pseudo-terminal"), 1);
    }
    return 0;
}

}  // namespace vz::heatmap

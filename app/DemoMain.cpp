// heatmap-demo: the viewer's own poll loop against a simulated sensor, in one process.
#include "app/Programs.hpp"

#include <iostream>

#include "app/RunProgram.hpp"
#include "app/Viewer.hpp"
#include "sim/Options.hpp"
#include "sim/PeopleFeed.hpp"
#include "sim/Sensor.hpp"
#include "sim/SensorThread.hpp"

namespace vz::heatmap {

namespace {

// The viewer on the slave of a pseudo-terminal, the simulated sensor on its master.
void RunDemo(const SimOptions& sim, ViewerOptions view) {
    PtyPair pty;
    // Done before RunBesideSensor, so it precedes anything either side does with the pair.
    pty.HoldSlave();
    // Both lambdas refer to pty, sim and view on this stack frame, so neither may run on after
    // RunBesideSensor returns.
    RunBesideSensor(
        pty,
        [&](const std::atomic<bool>& stop) {
            ReplyFeed feed = PeopleFeed(sim);
            ServeSensor(pty.master(), SensorPace{sim.fps, 0}, std::nullopt, stop, std::move(feed));
        },
        [&] {
            // The slave's path is known only now; view is RunDemo's own copy, so the caller's
            // options stay as they were.
            view.device = pty.slavePath();
            RunViewer(view, std::cout);
        });
}

}  // namespace

int DemoMain(int argc, char** argv) {
    // Shared by two callbacks: parsing fills it through addOwnOptions and run reads it, so it has
    // to live until RunProgram returns.
    SimOptions sim;
    Program demo;
    demo.name = "heatmap-demo";
    demo.description =
        "Shows the heat map without hardware: a simulated sensor answers on the master of a "
        "pseudo-terminal (in a thread), and the same poll loop as heatmap reads it through a "
        "SerialPort opened on the slave with heatmap's settings.";
    demo.addOwnOptions = [&sim](CLI::App& app, ViewerOptions&) {
        AddSimOptions(app, sim, OptionSet{false, false, false, true});
    };
    demo.run = [&sim](const ViewerOptions& options) { RunDemo(sim, options); };
    // Ignores the options, whose device is not the pseudo-terminal that RunDemo chose.
    demo.describeFailure = [](const std::exception& failure, const ViewerOptions&) {
        return DescribeFailure(failure, "the demo's pseudo-terminal");
    };
    return RunProgram(demo, argc, argv);
}

}  // namespace vz::heatmap

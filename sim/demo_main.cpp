// heatmap-demo: the viewer's own poll loop against a simulated sensor, in one process.
#include <iostream>

#include "Options.hpp"
#include "Sensor.hpp"
#include "SensorThread.hpp"
#include "Viewer.hpp"

namespace {

const char* const kHelp =
    "Usage: heatmap-demo [--frames N] [--fps F]\n"
    "\n"
    "Shows the heat map without hardware: a simulated sensor answers on the master of a\n"
    "pseudo-terminal (in a thread), and the same poll loop as heatmap reads it through a\n"
    "SerialPort opened on the slave with heatmap's settings (460800 baud 8N1, timeout 150 ms).\n"
    "\n"
    "  --frames N  stop after N frames and exit 0 (default: run until interrupted)\n"
    "  --fps F     at most F frames a second (default 8; 0 answers at once)\n"
    "  --help      show this text\n";

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    // A returned status is the exit code; without one, the options are ready to use.
    if (auto status = ParseCommandLine(argc, argv, OptionSet{}, "heatmap-demo", kHelp, options)) {
        return *status;
    }
    try {
        PtyPair pty;
        pty.HoldSlave();
        // Both lambdas capture by reference, which holds because RunBesideSensor joins the
        // sensor's thread before it returns or throws.
        RunBesideSensor(
            pty,
            [&](const std::atomic<bool>& stop) {
                // No byte rate and no frame limit here: options.frames bounds the viewer instead,
                // and once RunViewer returns, RunBesideSensor sets stop and ServeSensor ends. With
                // --fps 0 the replies come from the loop made in advance.
                ServeSensor(pty.master(), SensorPace{options.fps, 0}, std::nullopt, stop);
            },
            [&] { RunViewer(pty.slavePath(), std::cout, options.frames); });
    } catch (const std::exception& e) {
        return ReportFailure("heatmap-demo", DescribeFailure(e, "the demo's pseudo-terminal"), 1);
    }
    return 0;
}

// heatmap-sim: the simulated sensor on a pseudo-terminal, for other programs to read.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "cli/CommandLine.hpp"
#include "sim/Link.hpp"
#include "sim/Options.hpp"
#include "sim/PeopleFeed.hpp"
#include "sim/Sensor.hpp"
#include "sim/StopOnSignals.hpp"
#include "viewer/sensor/SensorModel.hpp"

using namespace vz::heatmap;

namespace {

// The first line, written directly so that a closed output is noticed and reported.
void PrintSlavePath(const std::string& path) {
    const std::string line = path + "\n";
    ssize_t n = -1;
    // A signal that lands before a byte is written gives -1 with EINTR, and the write is then made
    // again; other failures leave the loop with errno intact for the message below.
    do {
        n = write(STDOUT_FILENO, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    // A short count is a failure too: for "/dev/pts/3" the line is 11 bytes, so a result of 5
    // throws. errno is read only when n is negative, since a partial write does not set it.
    if (n != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error(std::string("cannot write the slave's path to standard output: ") +
                                 (n < 0 ? std::strerror(errno) : "only part of it was written"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    const auto app = MakeCommandLine(
        "heatmap-sim",
        "Serves a simulated heat sensor on a pseudo-terminal: every \"" +
            std::string(1, kSensor.line.request) + "\" it receives is answered with one frame of " +
            std::to_string(kSensor.grid.cells()) +
            " readings. The first line of output is the slave's path; open it at any speed, 8N1, "
            "raw. Runs until interrupted, or until N frames are served and the last one has been "
            "read.");
    AddSimOptions(*app, options, OptionSet{true, true, true, true});
    // A status here ends the program before a pseudo-terminal or link is made.
    if (auto status = ParseCommandLine(*app, argc, argv)) return *status;
    try {
        const std::atomic<bool>& stopRequested = StopOnSignals();
        PtyPair pty;
        pty.HoldSlave();
        Link link(options.link, pty.slavePath());
        // Comes after HoldSlave and the link, so a program waiting for this line finds both steps
        // done.
        PrintSlavePath(pty.slavePath());
        ReplyFeed feed = PeopleFeed(options);
        ServeSensor(pty.master(),
                    SensorPace{options.fps, options.bytesPerSecond, options.pieceBytes},
                    options.frames, stopRequested, std::move(feed));
    } catch (const std::exception& e) {
        // Unwinding has already destroyed what the try block made, the link before the pty.
        return ReportFailure("heatmap-sim", e.what(), 1);
    }
    // Stays outside the try block, so that ending the process here skips no destructor of its
    // locals.
    EndByStopSignal();  // the link is gone by now
    return 0;
}

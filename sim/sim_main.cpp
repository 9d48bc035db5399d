// heatmap-sim: the simulated sensor on a pseudo-terminal, for other programs to read.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Link.hpp"
#include "Options.hpp"
#include "Sensor.hpp"
#include "StopSignals.hpp"

namespace {

const char* const kHelp =
    "Usage: heatmap-sim [--fps F] [--frames N] [--link PATH] [--bytes-per-second B]\n"
    "\n"
    "Serves a simulated heat sensor on a pseudo-terminal: every \"@\" it receives is answered\n"
    "with one frame of 768 readings. The first line of output is the slave's path; open it\n"
    "at any speed, 8N1, raw. Runs until interrupted, or until N frames are served and the last\n"
    "one has been read.\n"
    "\n"
    "  --fps F                at most F frames a second (default 8; 0 answers at once)\n"
    "  --frames N             stop after N frames\n"
    "  --link PATH            make a symbolic link PATH to the slave, removed on exit; an\n"
    "                         existing PATH is never replaced\n"
    "                         (as root, --link /dev/ttyACM0 lets heatmap itself read it)\n"
    "  --bytes-per-second B   send replies no faster than B bytes a second (default: no limit;\n"
    "                         460800 baud 8N1 is 46080)\n"
    "  --help                 show this text\n";

// The first line, written directly so that a closed output is noticed and reported.
void PrintSlavePath(const std::string& path) {
    const std::string line = path + "\n";
    ssize_t n = -1;
    do {
        n = write(STDOUT_FILENO, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error(std::string("cannot write the slave's path to standard output: ") +
                                 (n < 0 ? std::strerror(errno) : "only part of it was written"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    if (auto status =
            ParseCommandLine(argc, argv, OptionSet{true, true}, "heatmap-sim", kHelp, options)) {
        return *status;
    }
    try {
        const std::atomic<bool>& stopRequested = StopOnSignals();
        PtyPair pty;
        pty.HoldSlave();
        Link link(options.link, pty.slavePath());
        PrintSlavePath(pty.slavePath());
        ServeSensor(pty.master(), SensorPace{options.fps, options.bytesPerSecond}, options.frames,
                    stopRequested);
    } catch (const std::exception& e) {
        return ReportFailure("heatmap-sim", e.what(), 1);
    }
    return 0;
}

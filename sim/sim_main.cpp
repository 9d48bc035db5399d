// heatmap-sim: the simulated sensor on a pseudo-terminal, for other programs to read.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "CommandLine.hpp"
#include "Options.hpp"
#include "Sensor.hpp"

namespace {

std::atomic<bool> stopRequested{false};

void RequestStop(int) {
    stopRequested = true;
}

// Without SA_RESTART, so that a waiting poll returns and the loop sees the request.
void StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// The link exists from construction to destruction, and is only removed if it is still ours.
class Link {
public:
    Link(const std::string& path, const std::string& target) : path_(path), target_(target) {
        if (path_.empty()) return;
        if (symlink(target_.c_str(), path_.c_str()) != 0) {
            throw std::runtime_error("cannot make the link " + path_ + ": " + std::strerror(errno) +
                                     (errno == EEXIST ? " (it is never replaced)" : ""));
        }
    }
    ~Link() {
        if (path_.empty()) return;
        char target[4096];
        const ssize_t n = readlink(path_.c_str(), target, sizeof target);
        if (n >= 0 && std::string(target, static_cast<size_t>(n)) == target_) {
            unlink(path_.c_str());
        }
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

private:
    std::string path_, target_;
};

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    const auto app = MakeCommandLine(
        "heatmap-sim",
        "Serves a simulated heat sensor on a pseudo-terminal: every \"@\" it receives is "
        "answered with one frame of 768 readings. The first line of output is the slave's path; "
        "open it at any speed, 8N1, raw. Runs until interrupted, or until N frames are served "
        "and the last one has been read.");
    AddSimOptions(*app, options, OptionSet{true, true, true});
    if (auto status = ParseCommandLine(*app, argc, argv)) return *status;
    try {
        StopOnSignals();
        PtyPair pty;
        pty.HoldSlave();
        Link link(options.link, pty.slavePath());
        std::cout << pty.slavePath() << std::endl;
        ServeSensor(pty.master(), SensorPace{options.fps, options.bytesPerSecond}, options.frames,
                    stopRequested);
    } catch (const std::exception& e) {
        return ReportFailure("heatmap-sim", e.what(), 1);
    }
    return 0;
}

// paced-line --piece-bytes N --bytes-per-second B --warm-up S --seconds S -- PROGRAM ARG...
//
// Plays the sensor on a real line's schedule for one viewer and measures it. Every "@" is
// answered with a reply of the simulated scene written in pieces of N bytes, each at the moment
// its last byte would arrive at B bytes a second. The viewer runs with "{pty}" in its arguments
// replaced by the slave's path and its standard output on a pipe that this program reads in the
// same loop, so both ends of a frame are timed on one clock: the last byte of the reply leaving,
// and the line end of the frame's 24th row arriving.
//
// The sensor runs at a real-time priority (when allowed) so that its own lateness does not count
// against the viewer. After the warm-up, the window runs from one frame's last row to the first
// last row at least S seconds later, so that counts are of whole frames. Printed: the frames, their
// rate (from the first to the last row of the window), the line's limit, the viewer's CPU time
// (/proc/PID/schedstat), read calls (/proc/PID/io syscr) and voluntary context switches (its
// wake-ups), then one line of each frame's latency in microseconds.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/Scene.hpp"
#include "util/OpenPty.hpp"
#include "util/SystemError.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

namespace {

constexpr size_t kRowsPerFrame = 24;
constexpr int kPreparedReplies = 64;

struct Settings {
    size_t pieceBytes = 255;
    double bytesPerSecond = 46080;
    double warmUpSeconds = 1;
    double seconds = 5;
    std::vector<std::string> command;
};

int64_t Now() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

Settings ParseSettings(int argc, char** argv) {
    Settings settings;
    int i = 1;
    for (; i + 1 < argc && std::string(argv[i]) != "--"; i += 2) {
        const std::string name = argv[i];
        const double value = std::stod(argv[i + 1]);
        if (name == "--piece-bytes")
            settings.pieceBytes = static_cast<size_t>(value);
        else if (name == "--bytes-per-second")
            settings.bytesPerSecond = value;
        else if (name == "--warm-up")
            settings.warmUpSeconds = value;
        else if (name == "--seconds")
            settings.seconds = value;
        else
            throw std::runtime_error("unknown option " + name);
    }
    if (i >= argc || std::string(argv[i]) != "--" || i + 1 >= argc || settings.pieceBytes == 0) {
        throw std::runtime_error(
            "usage: paced-line --piece-bytes N --bytes-per-second B --warm-up S --seconds S -- "
            "PROGRAM ARG... ({pty} stands for the line)");
    }
    settings.command.assign(argv + i + 1, argv + argc);
    return settings;
}

// The master of a new pseudo-terminal and its slave's path. A slave descriptor is held open (and
// made raw) so that the master never sees a hang-up and no byte is echoed before the viewer has
// set the line up.
int OpenLine(std::string& slavePath) {
    PtyEnds ends = OpenPty();
    slavePath = ends.slavePath;
    const int held = open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (held < 0 || tcgetattr(held, &raw) != 0) ThrowSystemError("open " + slavePath);
    cfmakeraw(&raw);
    if (tcsetattr(held, TCSANOW, &raw) != 0) ThrowSystemError("make " + slavePath + " raw");
    return ends.master.release();
}

// Starts the viewer with its standard output on a pipe; returns the pipe's reading end.
int StartViewer(const std::vector<std::string>& command, const std::string& slavePath, pid_t& pid) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) ThrowSystemError("pipe");
    pid = fork();
    if (pid < 0) ThrowSystemError("fork");
    if (pid == 0) {
        std::vector<std::string> words = command;
        std::vector<char*> argv;
        for (std::string& word : words) {
            if (word == "{pty}") word = slavePath;
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    return out[0];
}

struct Counters {
    int64_t time = 0, cpu = 0, reads = 0, wakeups = 0;
    uint64_t frames = 0;
};

int64_t Field(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    for (std::string word; in >> word;) {
        if (word == key) {
            int64_t value = 0;
            in >> value;
            return value;
        }
    }
    return -1;
}

Counters Sample(pid_t pid, uint64_t frames, int64_t time) {
    Counters counters;
    counters.time = time;
    counters.frames = frames;
    std::ifstream(("/proc/" + std::to_string(pid) + "/schedstat").c_str()) >> counters.cpu;
    counters.reads = Field("/proc/" + std::to_string(pid) + "/io", "syscr:");
    counters.wakeups =
        Field("/proc/" + std::to_string(pid) + "/status", "voluntary_ctxt_switches:");
    return counters;
}

// The sensor's side: replies in pieces, each written when its last byte would have arrived.
class PacedSensor {
public:
    PacedSensor(int master, const Settings& settings) : master_(master), settings_(settings) {
        Scene scene;
        for (int i = 0; i < kPreparedReplies; ++i)
            replies_.push_back(FormatReply(scene.NextFrame()));
    }
    bool Sending() const { return sending_; }
    // When the next piece is due (only while sending).
    int64_t Due() const {
        return start_ + static_cast<int64_t>(static_cast<double>(sent_ + PieceSize()) * 1e9 /
                                             settings_.bytesPerSecond);
    }
    void TakeRequests() {
        char requests[256];
        const ssize_t n = read(master_, requests, sizeof requests);
        if (n < 0 && errno != EINTR && errno != EAGAIN) ThrowSystemError("read the requests");
        for (ssize_t i = 0; i < n; ++i)
            pending_ += requests[i] == '@';
        if (!sending_ && pending_ > 0) Begin();
    }
    void SendDuePiece() {
        const std::string& reply = Current();
        const size_t size = PieceSize();
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(master_, reply.data() + sent_ + done, size - done);
            if (n < 0 && errno != EINTR) ThrowSystemError("write a piece");
            if (n > 0) done += static_cast<size_t>(n);
        }
        sent_ += size;
        if (sent_ < reply.size()) return;
        lastByteTimes_.push_back(Now());
        replyBytes_ += reply.size();
        sending_ = false;
        if (pending_ > 0) Begin();
    }
    const std::vector<int64_t>& LastByteTimes() const { return lastByteTimes_; }
    double LineLimit() const {
        return settings_.bytesPerSecond * static_cast<double>(lastByteTimes_.size()) /
               static_cast<double>(replyBytes_);
    }

private:
    const std::string& Current() const { return replies_[lastByteTimes_.size() % replies_.size()]; }
    size_t PieceSize() const { return std::min(settings_.pieceBytes, Current().size() - sent_); }
    void Begin() {
        --pending_;
        sending_ = true;
        sent_ = 0;
        start_ = Now();
    }

    int master_;
    const Settings& settings_;
    std::vector<std::string> replies_;
    std::vector<int64_t> lastByteTimes_;
    uint64_t replyBytes_ = 0;
    int pending_ = 0;
    bool sending_ = false;
    size_t sent_ = 0;
    int64_t start_ = 0;
};

// The viewer's side: frames counted by their rows' line ends, each timed as it arrives.
class FrameClock {
public:
    explicit FrameClock(int output) : output_(output) {}
    // False once the viewer has closed its output.
    bool TakeOutput() {
        char text[65536];
        const ssize_t n = read(output_, text, sizeof text);
        if (n < 0 && errno == EINTR) return true;
        if (n < 0) ThrowSystemError("read the viewer's output");
        const int64_t now = Now();
        for (ssize_t i = 0; i < n; ++i) {
            if (text[i] == '\n' && ++rows_ % kRowsPerFrame == 0) frameTimes_.push_back(now);
        }
        return n > 0;
    }
    const std::vector<int64_t>& FrameTimes() const { return frameTimes_; }

private:
    int output_;
    uint64_t rows_ = 0;
    std::vector<int64_t> frameTimes_;
};

struct Window {
    Counters first, last;
};

// Runs the line until the window is complete (or the viewer ends); returns the window.
Window RunLine(PacedSensor& sensor, FrameClock& frames, int master, int output, pid_t viewer,
               const Settings& settings) {
    const int64_t warmedUp = Now() + static_cast<int64_t>(settings.warmUpSeconds * 1e9);
    Window window;
    for (size_t seen = 0;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {output, POLLIN, 0}};
        timespec wait{1, 0};
        if (sensor.Sending()) {
            const int64_t left = std::max<int64_t>(0, sensor.Due() - Now());
            wait = {static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        }
        if (ppoll(fds, 2, &wait, nullptr) < 0 && errno != EINTR) ThrowSystemError("ppoll");
        if (fds[0].revents & POLLIN) sensor.TakeRequests();
        if (sensor.Sending() && Now() >= sensor.Due()) sensor.SendDuePiece();
        if ((fds[1].revents & (POLLIN | POLLHUP)) && !frames.TakeOutput()) return window;
        for (; seen < frames.FrameTimes().size(); ++seen) {
            const int64_t at = frames.FrameTimes()[seen];
            if (window.first.time == 0 && at >= warmedUp) {
                window.first = Sample(viewer, seen + 1, at);
            } else if (window.first.time != 0 &&
                       at >= window.first.time + static_cast<int64_t>(settings.seconds * 1e9)) {
                window.last = Sample(viewer, seen + 1, at);
                return window;
            }
        }
    }
}

void Report(const Window& window, const PacedSensor& sensor, const FrameClock& frames) {
    const Counters& a = window.first;
    const Counters& b = window.last;
    if (b.frames <= a.frames) throw std::runtime_error("the viewer drew no frames to measure");
    const uint64_t count = b.frames - a.frames;
    const double seconds = static_cast<double>(b.time - a.time) / 1e9;
    std::printf("frames %llu fps %.4f limit %.4f cpu %.6f reads %lld wakeups %lld\n",
                static_cast<unsigned long long>(count), static_cast<double>(count) / seconds,
                sensor.LineLimit(), static_cast<double>(b.cpu - a.cpu) / 1e9 / seconds,
                static_cast<long long>(b.reads - a.reads),
                static_cast<long long>(b.wakeups - a.wakeups));
    std::printf("latencies_us");
    for (uint64_t frame = a.frames + 1; frame <= b.frames; ++frame) {
        const int64_t latency = frames.FrameTimes()[frame - 1] - sensor.LastByteTimes()[frame - 1];
        std::printf(" %.1f", static_cast<double>(latency) / 1e3);
    }
    std::printf("\n");
}

// A real sensor keeps its line's schedule exactly; so should this one, whatever else the machine
// runs. The viewer, started before, keeps the ordinary scheduling.
void KeepTime() {
    const sched_param priority{10};
    if (sched_setscheduler(0, SCHED_FIFO, &priority) != 0) {
        std::fprintf(stderr, "paced-line: no real-time priority (%s): timings may be loose\n",
                     std::strerror(errno));
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings settings = ParseSettings(argc, argv);
        signal(SIGPIPE, SIG_IGN);
        prctl(PR_SET_TIMERSLACK, 1UL);  // pieces and timestamps to the microsecond
        std::string slavePath;
        const int master = OpenLine(slavePath);
        pid_t viewer = 0;
        const int output = StartViewer(settings.command, slavePath, viewer);
        KeepTime();
        PacedSensor sensor(master, settings);
        FrameClock frames(output);
        const Window window = RunLine(sensor, frames, master, output, viewer, settings);
        kill(viewer, SIGTERM);
        waitpid(viewer, nullptr, 0);
        Report(window, sensor, frames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "paced-line: %s\n", e.what());
        return 1;
    }
    return 0;
}

#include "Sensor.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "Scene.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting sensor looks at its stop flag.
constexpr int kStopCheckMs = 50;
// After the last reply, this long with nothing read counts as "the reply has been taken".
constexpr int kDrainQuietMs = 1000;

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

bool HungUp(int error) {
    return error == EIO;
}

enum class Wait { READY, TIMEOUT, STOPPED };

Wait WaitForInput(int master, int timeoutMs, const std::atomic<bool>& stop) {
    pollfd fd{master, POLLIN, 0};
    for (int waited = 0; timeoutMs < 0 || waited < timeoutMs; waited += kStopCheckMs) {
        if (stop) return Wait::STOPPED;
        const int wait = timeoutMs < 0 ? kStopCheckMs : std::min(kStopCheckMs, timeoutMs - waited);
        const int ready = poll(&fd, 1, wait);
        if (ready < 0 && errno != EINTR) Fail("poll on the pseudo-terminal master");
        if (ready > 0) return Wait::READY;
    }
    return Wait::TIMEOUT;
}

// Writes the reply whole, spread out in time when a byte rate is set.
bool SendReply(int master, const std::string& reply, uint64_t bytesPerSecond) {
    // Paced, the reply goes out in pieces of one viewer read each, on the line's schedule.
    const size_t chunk = bytesPerSecond == 0 ? reply.size() : 255;
    const auto start = Clock::now();
    for (size_t sent = 0; sent < reply.size();) {
        if (bytesPerSecond != 0) {
            std::this_thread::sleep_until(
                start + std::chrono::microseconds(sent * 1000000 / bytesPerSecond));
        }
        const ssize_t n = write(master, reply.data() + sent, std::min(chunk, reply.size() - sent));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (HungUp(errno)) return false;
            Fail("write to the pseudo-terminal master");
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The scene's replies in order. Answering at once, the sensor serves a loop made in advance,
// so that it never limits the client being measured.
class Replies {
public:
    explicit Replies(bool precomputed) {
        if (!precomputed) return;
        for (int i = 0; i < kLoopFrames; ++i)
            loop_.push_back(Scene::FormatReply(scene_.NextFrame()));
    }
    // Valid until the next call; a reply from the loop is not copied.
    const std::string& Next() {
        if (loop_.empty()) return current_ = Scene::FormatReply(scene_.NextFrame());
        return loop_[next_++ % loop_.size()];
    }

private:
    static constexpr int kLoopFrames = 64;
    Scene scene_;
    std::vector<std::string> loop_;
    size_t next_ = 0;
    std::string current_;
};

}  // namespace

SensorEnd ServeSensor(int master, const SensorPace& pace, std::optional<uint64_t> frameLimit,
                      const std::atomic<bool>& stop) {
    Replies replies(pace.framesPerSecond == 0);
    uint64_t served = 0;
    auto nextFrame = Clock::now();
    char requests[256];
    while (true) {
        const bool done = frameLimit && served >= *frameLimit;
        // Once done, wait for the next request (or a quiet second): the last reply was read.
        const Wait wait = WaitForInput(master, done ? kDrainQuietMs : -1, stop);
        if (wait == Wait::STOPPED) return SensorEnd::STOPPED;
        if (wait == Wait::TIMEOUT) return SensorEnd::SERVED;
        const ssize_t n = read(master, requests, sizeof requests);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && HungUp(errno)) return done ? SensorEnd::SERVED : SensorEnd::HUNG_UP;
        if (n < 0) Fail("read from the pseudo-terminal master");
        if (done) return SensorEnd::SERVED;
        for (ssize_t i = 0; i < n && !(frameLimit && served >= *frameLimit); ++i) {
            if (requests[i] != '@') continue;
            if (pace.framesPerSecond > 0) {
                std::this_thread::sleep_until(nextFrame);
                nextFrame =
                    Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(1.0 / pace.framesPerSecond));
            }
            if (!SendReply(master, replies.Next(), pace.bytesPerSecond)) {
                return SensorEnd::HUNG_UP;
            }
            ++served;
        }
    }
}

PtyPair::PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        Fail("set up the pseudo-terminal slave");
    }
    slavePath_ = name;
}

PtyPair::~PtyPair() {
    if (heldSlave_ >= 0) close(heldSlave_);
    close(master_);
}

void PtyPair::HoldSlave() {
    heldSlave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (heldSlave_ < 0) Fail("open the pseudo-terminal slave");
}

#include "sim/Sensor.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "sim/Scene.hpp"
#include "sim/StoppableWait.hpp"
#include "util/SystemError.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;

// After the last reply, this long with nothing read counts as "the reply has been taken".
constexpr int kDrainQuietMs = 1000;

bool HungUp(int error) {
    return error == EIO;
}

void MakeNonblocking(int master) {
    const int flags = fcntl(master, F_GETFL);
    if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0) {
        ThrowSystemError("make the pseudo-terminal master nonblocking");
    }
}

enum class Sent { WHOLE, HUNG_UP, STOPPED };

// Writes all of data, waiting for room while the client does not read.
Sent WriteAll(int master, const char* data, size_t size, const std::atomic<bool>& stop) {
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = write(master, data + sent, size - sent);
        if (n >= 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (HungUp(errno)) return Sent::HUNG_UP;
        if (errno != EAGAIN && errno != EINTR)
            ThrowSystemError("write to the pseudo-terminal master");
        if (WaitForMaster(master, POLLOUT, -1, stop) == Wait::STOPPED) return Sent::STOPPED;
    }
    return Sent::WHOLE;
}

// Writes the reply whole, spread out in time when a byte rate is set: each piece goes out
// once its last byte would have crossed the line.
Sent SendReply(int master, const std::string& reply, const SensorPace& pace,
               const std::atomic<bool>& stop) {
    const size_t piece = pace.bytesPerSecond == 0 ? reply.size() : pace.pieceBytes;
    const auto start = Clock::now();
    for (size_t sent = 0; sent < reply.size(); sent += piece) {
        const size_t size = std::min(piece, reply.size() - sent);
        if (pace.bytesPerSecond != 0 &&
            !SleepUntil(
                start + std::chrono::microseconds((sent + size) * 1000000 / pace.bytesPerSecond),
                stop)) {
            return Sent::STOPPED;
        }
        const Sent result = WriteAll(master, reply.data() + sent, size, stop);
        if (result != Sent::WHOLE) return result;
    }
    return Sent::WHOLE;
}

// The scene's replies in order. Answering at once, the sensor serves a loop made in advance,
// so that it never limits the client being measured; a feed makes each reply as it is asked.
class Replies {
public:
    Replies(bool precomputed, ReplyFeed feed) : feed_(std::move(feed)) {
        if (!precomputed || feed_) return;
        for (int i = 0; i < kLoopFrames; ++i)
            loop_.push_back(FormatReply(scene_.NextFrame()));
    }
    // Valid until the next call; a reply from the loop is not copied.
    const std::string& Next() {
        if (feed_) return current_ = feed_();
        if (loop_.empty()) return current_ = FormatReply(scene_.NextFrame());
        return loop_[next_++ % loop_.size()];
    }

private:
    static constexpr int kLoopFrames = 64;
    ReplyFeed feed_;
    Scene scene_;
    std::vector<std::string> loop_;
    size_t next_ = 0;
    std::string current_;
};

// Answers the requests of one client, one reply per "@", at the pace asked for.
class Answerer {
public:
    Answerer(int master, const SensorPace& pace, std::optional<uint64_t> frameLimit,
             const std::atomic<bool>& stop, ReplyFeed feed)
        : master_(master),
          pace_(pace),
          frameLimit_(frameLimit),
          stop_(stop),
          replies_(pace.framesPerSecond == 0, std::move(feed)) {}

    bool Done() const { return frameLimit_ && served_ >= *frameLimit_; }

    Sent Answer(const char* requests, size_t count) {
        for (size_t i = 0; i < count && !Done(); ++i) {
            if (requests[i] != kSensor.line.request) continue;
            if (stop_) return Sent::STOPPED;
            if (pace_.framesPerSecond > 0) {
                if (!SleepUntil(nextFrame_, stop_)) return Sent::STOPPED;
                nextFrame_ =
                    Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(1.0 / pace_.framesPerSecond));
            }
            const Sent sent = SendReply(master_, replies_.Next(), pace_, stop_);
            if (sent != Sent::WHOLE) return sent;
            ++served_;
        }
        return Sent::WHOLE;
    }

private:
    int master_;
    const SensorPace& pace_;
    std::optional<uint64_t> frameLimit_;
    const std::atomic<bool>& stop_;
    Replies replies_;
    uint64_t served_ = 0;
    Clock::time_point nextFrame_ = Clock::now();
};

}  // namespace

SensorEnd ServeSensor(int master, const SensorPace& pace, std::optional<uint64_t> frameLimit,
                      const std::atomic<bool>& stop, ReplyFeed feed) {
    if (pace.bytesPerSecond != 0 && pace.pieceBytes == 0) {
        throw std::invalid_argument("the paced sensor cannot send pieces of 0 bytes");
    }
    MakeNonblocking(master);
    Answerer answerer(master, pace, frameLimit, stop, std::move(feed));
    char requests[256];
    while (true) {
        const bool done = answerer.Done();
        // Once done, wait for the next request (or a quiet second): the last reply was read.
        const Wait wait = WaitForMaster(master, POLLIN, done ? kDrainQuietMs : -1, stop);
        if (wait == Wait::STOPPED) return SensorEnd::STOPPED;
        if (wait == Wait::TIMEOUT) return SensorEnd::SERVED;
        const ssize_t n = read(master, requests, sizeof requests);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0 && HungUp(errno)) return done ? SensorEnd::SERVED : SensorEnd::HUNG_UP;
        if (n < 0) ThrowSystemError("read from the pseudo-terminal master");
        if (done) return SensorEnd::SERVED;
        const Sent sent = answerer.Answer(requests, static_cast<size_t>(n));
        if (sent == Sent::STOPPED) return SensorEnd::STOPPED;
        if (sent == Sent::HUNG_UP) return SensorEnd::HUNG_UP;
    }
}

}  // namespace vz::heatmap

// Reading up to a delimiter within a deadline, with no more system calls than a Read loop.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include <Tavrel/SerialPort.hpp>
#include "src/Failures.hpp"
#include "src/LineSettings.hpp"
#include "src/RetryOnSignal.hpp"

namespace vz {
namespace Tavrel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kReadUntil = "ReadUntil()";

// The line discipline holds at most this many received bytes, so one read takes all there is.
constexpr size_t kReadUntilChunk = 4096;

// When a wait of deadline from now ends; a deadline beyond the clock's range waits for ever,
// one of zero or less has ended already (however far below zero: no sum that could overflow).
Clock::time_point EndOf(std::chrono::milliseconds deadline) {
    const Clock::time_point now = Clock::now();
    if (deadline <= std::chrono::milliseconds::zero()) {
        return now;
    }
    const auto room =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    return deadline >= room ? Clock::time_point::max() : now + deadline;
}

timespec TimeLeft(Clock::time_point until) {
    const auto left = std::max(Clock::duration::zero(), until - Clock::now());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

// Waits until fd has something to report (bytes, or a hang-up that the next read will tell)
// or until passes; false at the deadline. A signal only shortens one wait: the next waits for
// what is left.
bool WaitReadable(int fd, Clock::time_point until) {
    pollfd readable{fd, POLLIN, 0};
    for (;;) {
        const timespec left = TimeLeft(until);
        const int ready = ::ppoll(&readable, 1, &left, nullptr);
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (errno != EINTR) {
            THROW_CALL_FAILED(kReadUntil);
        }
    }
}

// A read that brings nothing right after poll() reported the descriptor is a device that has
// gone, unless it still answers a request (as Read decides).
void ThrowIfGone(int fd) {
    termios2 scratch{};
    if (RetryOnSignal([&] { return ::ioctl(fd, TCGETS2, &scratch); }) != 0) {
        ThrowTransferError();
    }
}

}  // namespace

// A read stopped by a signal brings nothing and is not made again here: made again, a read with
// a timeout would start its wait anew, and signals coming more often than that would keep it
// from ever ending. The caller waits in poll() instead, for the time that is left.
size_t SerialPort::ReadAppending(std::string& data) {
    const size_t before = data.size();
    data.resize(before + kReadUntilChunk);
    const ssize_t count = ::read(fileDesc_, &data[before], kReadUntilChunk);
    const int error = errno;
    data.resize(before + static_cast<size_t>(std::max<ssize_t>(count, 0)));
    if (count < 0 && error != EINTR) {
        ThrowTransferError();
    }
    return static_cast<size_t>(std::max<ssize_t>(count, 0));
}

// A read goes first whenever the configured timeout cannot keep it past the deadline: then it
// costs what a Read costs, one call per piece. poll() waits first only where a read could
// outlast the deadline, and after a read that brought nothing.
bool SerialPort::ReadUntil(std::string& data, char delimiter, std::chrono::milliseconds deadline) {
    RequireOpen(kReadUntil);
    const Clock::time_point until = EndOf(deadline);
    const std::optional<std::chrono::milliseconds> longestRead = line::LongestReadWait(timeout_ms_);
    size_t unsearched = data.size();
    bool waitFirst = false;
    for (;;) {
        const bool waited = waitFirst || !longestRead || *longestRead > until - Clock::now();
        if (waited && !WaitReadable(fileDesc_, until)) {
            return false;
        }
        const size_t count = ReadAppending(data);
        if (count > 0 && data.find(delimiter, unsearched) != std::string::npos) {
            return true;
        }
        if (count == 0 && waited) {
            ThrowIfGone(fileDesc_);
        }
        // Bytes that keep coming without the delimiter do not stretch the deadline.
        if (Clock::now() >= until) {
            return false;
        }
        unsearched = data.size();
        waitFirst = count == 0;
    }
}

}  // namespace Tavrel
}  // namespace vz

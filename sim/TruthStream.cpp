#include "sim/TruthStream.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vz::heatmap {

namespace {

constexpr size_t kMostWaiting = 64 * 1024;

// One write, so that the line never mixes with another.
void Say(const std::string& what) {
    const std::string line = "heatmap-sim: " + what + "\n";
    const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;  // nowhere left to say it
}

}  // namespace

TruthStream::TruthStream(const std::string& path, const std::string& header)
    : path_(path), header_(header) {
    if (!Open() && errno != ENXIO) {
        throw std::runtime_error("cannot write the true counts to " + path + ": " +
                                 std::strerror(errno));
    }
}

TruthStream::~TruthStream() {
    if (dropped_ > 0) {
        Say(std::to_string(dropped_) + " lines of the true counts were dropped at " + path_);
    }
}

// A FIFO without a reader refuses to be opened without waiting (ENXIO): tried again later.
bool TruthStream::Open() {
    fd_.reset(open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd_) return false;
    waiting_ = header_;
    return true;
}

void TruthStream::Write(const std::string& line) {
    if (!fd_ && !Open()) return Drop();
    Flush();
    if (!fd_ || waiting_.size() + line.size() > kMostWaiting) return Drop();
    waiting_ += line;
    Flush();
}

void TruthStream::Flush() {
    while (!waiting_.empty()) {
        const ssize_t n = write(fd_.get(), waiting_.data(), waiting_.size());
        if (n > 0) {
            waiting_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            fd_.reset();  // the reader went (EPIPE); a next one may come
            waiting_.clear();
        }
        return;
    }
}

void TruthStream::Drop() {
    if (dropped_++ == 0) {
        Say(path_ +
            " takes the true counts slower than they come, or nobody reads it: lines "
            "are dropped");
    }
}

}  // namespace vz::heatmap

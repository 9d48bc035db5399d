/*
 * One thread sleeps until the earliest deadline in a map of connections, shuts down the sockets
 * whose time is up and drops their entries. Started adds an entry, and Ended, CutAll or the thread
 * itself takes it out, so one mutex guards the map and the stop flag. Ended must come before the
 * socket is closed, or a reused descriptor number could be shut down.
 */
#include "server/http/HeadDeadlines.hpp"

#include <sys/socket.h>

#include <algorithm>

namespace vz::heatmap {

using Clock = std::chrono::steady_clock;

HeadDeadlines::HeadDeadlines(std::chrono::milliseconds limit) : limit_(limit) {
    watcher_ = std::thread([this] { Run(); });
}

HeadDeadlines::~HeadDeadlines() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so that Run cannot miss it between its check and its wait.
        stopping_ = true;
    }
    changed_.notify_all();
    watcher_.join();
}

void HeadDeadlines::Started(const void* connection, int socket) {
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        watched_[connection] = Watched{socket, Clock::now() + limit_};
        // One limit serves all, so only an empty map can leave Run waiting without a deadline.
        first = watched_.size() == 1;
    }
    // A later deadline than those watched already needs no new wake-up.
    if (first) changed_.notify_all();
}

void HeadDeadlines::Ended(const void* connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    watched_.erase(connection);
}

void HeadDeadlines::CutAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    // No deadline lies beyond max, so every entry counts as late.
    CutLateLocked(Clock::time_point::max());
}

// The library sees its socket shut and closes the connection itself.
void HeadDeadlines::CutLateLocked(Clock::time_point now) {
    for (auto at = watched_.begin(); at != watched_.end();) {
        if (at->second.deadline > now) {
            ++at;
            continue;
        }
        shutdown(at->second.socket, SHUT_RDWR);
        at = watched_.erase(at);
    }
}

void HeadDeadlines::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        CutLateLocked(Clock::now());
        auto next = Clock::time_point::max();
        for (const auto& [connection, watched] : watched_)
            next = std::min(next, watched.deadline);
        if (next == Clock::time_point::max()) {
            changed_.wait(lock);
        } else {
            changed_.wait_until(lock, next);
        }
    }
}

}  // namespace vz::heatmap

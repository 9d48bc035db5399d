#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace vz::heatmap {

// Watches the connections whose request head has not arrived whole and cuts (shuts down) each
// that is still sending it when its time is up, however steadily its bytes come: the HTTP
// library's own timeout only counts silence.
class HeadDeadlines {
public:
    explicit HeadDeadlines(std::chrono::milliseconds limit);
    ~HeadDeadlines();
    HeadDeadlines(const HeadDeadlines&) = delete;
    HeadDeadlines& operator=(const HeadDeadlines&) = delete;

    // A new connection on socket, known by connection; its time runs from now.
    void Started(const void* connection, int socket);
    // Its head has arrived, or it is closed (before its socket is): no longer watched.
    void Ended(const void* connection);
    // Cuts every connection still sending its head, now.
    void CutAll();

private:
    struct Watched {
        int socket = -1;
        std::chrono::steady_clock::time_point deadline;
    };
    void Run();
    void CutLateLocked(std::chrono::steady_clock::time_point now);

    const std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<const void*, Watched> watched_;
    bool stopping_ = false;
    std::thread watcher_;
};

}  // namespace vz::heatmap

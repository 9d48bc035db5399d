#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Frame.hpp"

// How many /frames streams may be open at once, and how many frames one may fall behind
// before it loses the oldest.
constexpr size_t kMaxStreams = 32;
constexpr size_t kQueuedFrames = 4;

// A frame as the server hands it out, its texts made once for all clients.
struct PublishedFrame {
    Grid grid;
    uint64_t number = 0;
    std::string json;   // FrameJson
    std::string event;  // the Server-Sent Event that carries json
};

using FramePtr = std::shared_ptr<const PublishedFrame>;

class FrameHub;

// The queue of one /frames client.
class FrameStream {
public:
    ~FrameStream();  // leaves the hub
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    // Waits up to limit for a frame, then takes every queued one, oldest first (none when the
    // time ran out). Nothing once the hub is closed and the queue empty.
    std::optional<std::vector<FramePtr>> Take(std::chrono::milliseconds limit);
    // Frames dropped because this client fell behind.
    uint64_t Lost() const;

private:
    friend class FrameHub;
    explicit FrameStream(FrameHub& hub) : hub_(hub) {}

    FrameHub& hub_;
    std::deque<FramePtr> queue_;  // guarded by the hub's lock, as is lost_
    uint64_t lost_ = 0;
};

// The latest frame and the streams that follow it. The poll loop publishes and never waits for
// a client: only for the lock, which clients hold just to take from their queues.
class FrameHub {
public:
    void Publish(const Frame& frame);
    // The latest frame; null before the first.
    FramePtr Latest() const;
    // A new stream, which starts with the latest frame; null when kMaxStreams are open or the
    // hub is closed.
    std::unique_ptr<FrameStream> Open();
    // Ends every stream (Take returns nothing once its queue is empty) and refuses new ones.
    void Close();
    // Waits up to limit for every stream to be gone; false if some are still open.
    bool AwaitNoStreams(std::chrono::milliseconds limit);

private:
    friend class FrameStream;
    void Offer(FrameStream& stream, const FramePtr& frame);

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::condition_variable left_;
    FramePtr latest_;
    std::vector<FrameStream*> streams_;
    bool closed_ = false;
};

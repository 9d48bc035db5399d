#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "FrameHub.hpp"
#include "ServeSettings.hpp"

namespace httplib {
class Server;
}

// The HTTP server of --serve on its own threads: one that accepts, and a pool that answers,
// each /frames stream holding one worker while it is open.
class FrameServer {
public:
    // Listening when it returns; throws when the address cannot be bound.
    explicit FrameServer(const ServeSettings& settings);
    // Ends every stream and waits for the threads (a client stalled in a write may hold that
    // up to the write timeout).
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    FrameHub& hub() { return hub_; }

private:
    void Listen();

    FrameHub hub_;  // first, so that it outlives the streams the server's threads hold
    std::unique_ptr<httplib::Server> http_;
    std::atomic<bool> listenEnded_{false};
    std::thread listener_;
};

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "server/EventStreams.hpp"
#include "server/FrameHub.hpp"
#include "server/ServeSettings.hpp"

namespace httplib {
class Server;
}

namespace vz::heatmap {

// The HTTP server of --serve on its own threads: one that accepts, a pool that answers (each
// /frames stream holding one worker while it is open), and the event streams' writer.
class FrameServer {
public:
    // Listening when it returns; throws when the address cannot be bound.
    explicit FrameServer(const ServeSettings& settings);
    // Ends every stream and waits for the threads: a client still sending its request is cut
    // off at once, a page or picture on its way has up to the write timeout to finish.
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    // Hands the frame to every browser; never waits for one.
    void Publish(const Frame& frame) { streams_.Publish(hub_.Publish(frame)); }

private:
    void Listen();
    void EndConnections();

    // First, so that they outlive the requests the server's threads answer.
    FrameHub hub_;
    EventStreams streams_;
    std::unique_ptr<httplib::Server> http_;
    uint16_t port_ = 0;
    std::atomic<bool> listenEnded_{false};
    std::thread listener_;
};

}  // namespace vz::heatmap

#pragma once

#include "server/EventStreams.hpp"
#include "server/FrameHub.hpp"
#include "server/FrameSite.hpp"
#include "server/Pictures.hpp"
#include "server/ServeSettings.hpp"
#include "server/http/HttpDaemon.hpp"

namespace vz::heatmap {

// The HTTP server of --serve on its own threads: the HTTP transport's (see HttpDaemon), which
// answer pages and frames; the event streams' writer; and the picture makers.
class FrameServer {
public:
    // Listening when it returns; throws when the address cannot be bound. With routes (which
    // must outlive it), those answer instead of the one sensor's (a fleet's pages).
    explicit FrameServer(const ServeSettings& settings, const RouteTable* routes = nullptr);
    // Ends every stream and waits for the threads: a client still sending its request is cut
    // off at once, a page or picture on its way has up to kStalledClient to finish.
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    // Hands the frame to every browser; never waits for one.
    void Publish(const Frame& frame) { streams_.Publish(hub_.Publish(frame)); }
    // Hands a frame made elsewhere (a fleet's) to every stream that wants it.
    void Stream(const FramePtr& frame) { streams_.Publish(frame); }

private:
    // First, so that they outlive the requests the transport's threads answer.
    FrameHub hub_;
    EventStreams streams_;
    Pictures pictures_;
    FrameSite site_;
    HttpDaemon http_;
};

}  // namespace vz::heatmap

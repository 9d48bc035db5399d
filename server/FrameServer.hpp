#pragma once

#include <chrono>

#include "server/EventStreams.hpp"
#include "server/FrameHub.hpp"
#include "server/HeadDeadlines.hpp"
#include "server/Pictures.hpp"
#include "server/Routes.hpp"
#include "server/ServeSettings.hpp"
#include "server/ServerParts.hpp"
#include "util/UniqueFd.hpp"

struct MHD_Daemon;

namespace vz::heatmap {

// The HTTP server of --serve on its own threads: the HTTP library's one, which holds every
// connection and answers pages and frames; the event streams' writer; the picture makers; and
// the watcher of request heads' deadlines.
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
    void AwaitConnectionsGone(std::chrono::milliseconds limit) const;

    // First, so that they outlive the requests the library's thread answers.
    FrameHub hub_;
    EventStreams streams_;
    Pictures pictures_;
    HeadDeadlines deadlines_;
    Routes routes_;
    ServerParts parts_;
    UniqueFd listening_;
    MHD_Daemon* daemon_ = nullptr;
};

}  // namespace vz::heatmap

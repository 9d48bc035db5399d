#include "server/FrameServer.hpp"

#include <stdexcept>
#include <thread>

#include "server/ListenSocket.hpp"
#include "server/MhdHandlers.hpp"
#include "server/ServeLimits.hpp"

namespace vz::heatmap {

FrameServer::FrameServer(const ServeSettings& settings, const RouteTable* routes)
    : pictures_(settings.picture),
      deadlines_(kHeadDeadline),
      routes_(hub_, settings),
      parts_{routes != nullptr ? *routes : routes_, streams_, pictures_, deadlines_},
      listening_(ListenOn(settings.address)) {
    daemon_ = StartDaemon(listening_.get(), parts_);
    if (daemon_ == nullptr) {
        throw std::runtime_error("the server on " + HostPortOf(settings.address) +
                                 " did not start");
    }
}

// The library waits for nothing when it stops, and may not stop while a connection is set
// aside: first every stream ends and every picture ordered is answered, then the connections
// still sending a request are cut and those receiving an answer have a while to finish it.
FrameServer::~FrameServer() {
    streams_.Close();
    streams_.AwaitTicketsBack(kStalledClient);
    pictures_.Close();
    deadlines_.CutAll();
    // Accepts no more; the socket stays ours, unless the library could not let it go.
    if (MHD_quiesce_daemon(daemon_) < 0) listening_.release();
    AwaitConnectionsGone(kStalledClient);
    MHD_stop_daemon(daemon_);
}

void FrameServer::AwaitConnectionsGone(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const MHD_DaemonInfo* info =
            MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
        if (info == nullptr || info->num_connections == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace vz::heatmap

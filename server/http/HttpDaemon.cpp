#include "server/http/HttpDaemon.hpp"

#include <microhttpd.h>

#include <stdexcept>
#include <thread>

#include "server/http/ListenSocket.hpp"
#include "server/http/ServeLimits.hpp"

namespace vz::heatmap {

HttpDaemon::HttpDaemon(const ServeAddress& address, Site& site)
    : deadlines_(kHeadDeadline), handling_{site, deadlines_}, listening_(ListenOn(address)) {
    daemon_ = StartDaemon(listening_.get(), handling_);
    if (daemon_ == nullptr) {
        throw std::runtime_error("the server on " + HostPortOf(address) + " did not start");
    }
}

// The library waits for nothing when it stops: what is on its way has had its while in Stop.
HttpDaemon::~HttpDaemon() {
    MHD_stop_daemon(daemon_);
}

void HttpDaemon::Stop(std::chrono::milliseconds limit) {
    deadlines_.CutAll();
    // Accepts no more; the socket stays ours, unless the library could not let it go.
    if (MHD_quiesce_daemon(daemon_) < 0) listening_.release();
    AwaitConnectionsGone(limit);
}

void HttpDaemon::AwaitConnectionsGone(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const MHD_DaemonInfo* info =
            MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
        if (info == nullptr || info->num_connections == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace vz::heatmap

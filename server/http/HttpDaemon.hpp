#pragma once

#include <chrono>

#include "server/http/HeadDeadlines.hpp"
#include "server/http/MhdHandlers.hpp"
#include "server/http/ServeAddress.hpp"
#include "server/http/Site.hpp"
#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// The HTTP server on address, on threads of its own: the HTTP library's one, which holds every
// connection and hands site their requests, and the watcher of request heads' deadlines.
class HttpDaemon {
public:
    // Listening when it returns; throws std::runtime_error when the address cannot be bound or
    // the library does not start.
    HttpDaemon(const ServeAddress& address, Site& site);
    ~HttpDaemon();
    HttpDaemon(const HttpDaemon&) = delete;
    HttpDaemon& operator=(const HttpDaemon&) = delete;

    // Cuts every connection still sending its request at once, accepts no more, and gives those
    // receiving an answer up to limit to finish it.
    void Stop(std::chrono::milliseconds limit);

private:
    void AwaitConnectionsGone(std::chrono::milliseconds limit) const;

    HeadDeadlines deadlines_;
    Handling handling_;
    UniqueFd listening_;
    MHD_Daemon* daemon_ = nullptr;
};

}  // namespace vz::heatmap

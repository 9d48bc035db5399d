#pragma once

#include "server/http/HeadDeadlines.hpp"
#include "server/http/Site.hpp"

struct MHD_Daemon;

namespace vz::heatmap {

// What the handlers work with: the site answers, the deadlines watch the request heads.
struct Handling {
    Site& site;
    HeadDeadlines& deadlines;
};

// The HTTP library's server on the listening socket (which it does not own), on a thread of
// its own that holds every connection without a thread each, with handling answering: one
// request per connection, each head within the limits of ServeLimits. Null when it cannot
// start.
MHD_Daemon* StartDaemon(int listening, Handling& handling);

}  // namespace vz::heatmap

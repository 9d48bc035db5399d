#pragma once

#include "server/EventStreams.hpp"
#include "server/HeadDeadlines.hpp"
#include "server/Pictures.hpp"
#include "server/Routes.hpp"

namespace vz::heatmap {

// What answers the requests the HTTP library hands over.
struct ServerParts {
    const RouteTable& routes;
    EventStreams& streams;
    Pictures& pictures;
    HeadDeadlines& deadlines;
};

}  // namespace vz::heatmap

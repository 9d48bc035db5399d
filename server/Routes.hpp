#pragma once

#include <httplib.h>

#include "server/EventStreams.hpp"
#include "server/FrameHub.hpp"
#include "server/ServeSettings.hpp"

namespace vz::heatmap {

// The server's only pages: / (the viewer page), /frames (the event stream), /frame.json and
// /frame.png (the latest frame). Everything else is 404.
void AddRoutes(httplib::Server& server, const FrameHub& hub, EventStreams& streams,
               const ServeSettings& settings);

}  // namespace vz::heatmap

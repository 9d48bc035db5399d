#pragma once

#include <httplib.h>

#include "EventStreams.hpp"
#include "FrameHub.hpp"
#include "ServeSettings.hpp"

// The server's only pages: / (the viewer page), /frames (the event stream), /frame.json and
// /frame.png (the latest frame). Everything else is 404.
void AddRoutes(httplib::Server& server, const FrameHub& hub, EventStreams& streams,
               const ServeSettings& settings);

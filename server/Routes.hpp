#pragma once

#include <httplib.h>

#include "FrameHub.hpp"
#include "ServeSettings.hpp"

// The server's only pages: / (the viewer page), /frames (the event stream), /frame.json and
// /frame.png (the latest frame). Everything else is 404.
void AddRoutes(httplib::Server& server, FrameHub& hub, const ServeSettings& settings);

#pragma once

#include <httplib.h>

#include "FrameHub.hpp"

// Answers GET /frames: a Server-Sent Events stream of one event per frame, starting with the
// latest, with a retry hint so that browsers come back after a restart. 503 when kMaxStreams
// are open already. A client that does not keep up loses frames in its queue; one that takes
// nothing for the server's write timeout is dropped.
void ServeEventStream(FrameHub& hub, httplib::Response& response);

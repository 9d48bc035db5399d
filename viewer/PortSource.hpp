#pragma once

#include <memory>

#include "PollLoop.hpp"
#include "ReplySource.hpp"
#include "Tavrel/SerialPort.hpp"
#include "ViewerOptions.hpp"

// The sensor's replies on port (CLOSED, with the sensor's settings) as options ask: the port
// opened now, or with reconnect opened on the first request and again after every loss, each
// loss told on standard error.
// keepWaiting is asked between the reads of a reply (the live view's keys); false ends the run.
std::unique_ptr<ReplySource> BuildPortSource(vz::Tavrel::SerialPort& port,
                                             const ViewerOptions& options,
                                             WaitCheck keepWaiting = {});

#pragma once

#include <memory>

#include <Tavrel/SerialPort.hpp>
#include "app/ViewerOptions.hpp"
#include "viewer/loop/ReplySource.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/source/AwaitReply.hpp"

namespace vz::heatmap {

// The sensor's replies on port (CLOSED, with the sensor's settings) as options ask: the port
// opened now, or with reconnect opened on the first request and again after every loss, each
// loss told on standard error.
// keepWaiting is asked between the reads of a reply (the live view's keys); false ends the run.
std::unique_ptr<ReplySource> BuildPortSource(vz::Tavrel::SerialPort& port,
                                             const ViewerOptions& options,
                                             WaitCheck keepWaiting = {});

}  // namespace vz::heatmap

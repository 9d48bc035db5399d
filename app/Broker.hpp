#pragma once

#include <memory>

#include "app/ViewerOptions.hpp"
#include "mqtt/BrokerStatus.hpp"
#include "viewer/loop/FrameDrawer.hpp"
#include "viewer/loop/ReplySource.hpp"
#include "viewer/source/AwaitReply.hpp"

namespace vz::heatmap {

// "heatmap: WHAT" on standard error, in one write.
void PrintLine(const std::string& what);

// The broker's status for a run with --publish or --subscribe (null without): in the live
// view on its status line, otherwise each change as a line "heatmap: broker ..." on standard
// error.
std::unique_ptr<BrokerStatus> BrokerStatusFor(const ViewerOptions& options);

// The publishing drawer of --publish (null without), connected or connecting to its broker;
// throws BrokerRefused when the broker refuses it.
std::unique_ptr<FrameDrawer> BuildPublisher(const ViewerOptions& options, BrokerStatus* status);

// The frames of --subscribe as replies.
std::unique_ptr<ReplySource> BuildSubscriber(const ViewerOptions& options, BrokerStatus* status,
                                             WaitCheck keepWaiting);

}  // namespace vz::heatmap

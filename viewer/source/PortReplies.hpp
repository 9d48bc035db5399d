#pragma once

#include <utility>

#include <Tavrel/SerialPort.hpp>
#include "viewer/loop/ReplySource.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/source/ReadPacer.hpp"

namespace vz::heatmap {

// The sensor's protocol: one "@" request, then reads until the reply's "@" has arrived. The
// request waits for room to be written (AwaitRoomToWrite), and throws RequestNotTaken when
// the device takes nothing.
class PortReplies : public ReplySource {
public:
    // keepWaiting (optional) is asked before each read of a reply, and while a request waits
    // for room; false ends the replies.
    explicit PortReplies(vz::Tavrel::SerialPort& port, WaitCheck keepWaiting = {})
        : port_(port), keepWaiting_(std::move(keepWaiting)) {}
    bool Next(std::string& reply) override;

private:
    vz::Tavrel::SerialPort& port_;
    WaitCheck keepWaiting_;
    bool givenUp_ = false;  // the last reply ended in an error before its "@"
    ReadPacer pacer_;       // learns the line from one reply to the next
};

}  // namespace vz::heatmap

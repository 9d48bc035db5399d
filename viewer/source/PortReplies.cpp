#include "viewer/source/PortReplies.hpp"

#include "viewer/sensor/SensorModel.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/source/AwaitRoom.hpp"

namespace vz::heatmap {

bool PortReplies::Next(std::string& reply) {
    // Asked again after a reply that was given up on (too long): the rest of it may still be
    // waiting, and would join the next one.
    if (givenUp_) port_.FlushInput();
    if (!AwaitRoomToWrite(port_, keepWaiting_)) return false;
    port_.Write(std::string(1, kSensor.line.request));
    reply.clear();  // keeps its capacity: one allocation for the whole run
    givenUp_ = true;
    const bool complete = AwaitReply(port_, reply, pacer_, keepWaiting_);
    givenUp_ = false;
    return complete;
}

}  // namespace vz::heatmap

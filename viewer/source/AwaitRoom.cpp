/*
 * Holds a request back until the port can take bytes, polling in short slices under one deadline.
 */
#include "viewer/source/AwaitRoom.hpp"

#include "viewer/source/ReadPacer.hpp"

namespace vz::heatmap {

bool AwaitRoomToWrite(vz::Tavrel::SerialPort& port, const WaitCheck& keepWaiting) {
    // Nearly always there is room: one look, no wait.
    if (port.WaitWritable(std::chrono::milliseconds::zero())) return true;
    const auto giveUp = std::chrono::steady_clock::now() + kRequestPatience;
    for (;;) {
        // Asked before the deadline is tested, so giving up returns false rather than throwing
        // even when the patience has just run out.
        if (keepWaiting && !keepWaiting()) return false;
        if (std::chrono::steady_clock::now() >= giveUp) {
            throw RequestNotTaken("it has taken nothing for " +
                                  std::to_string(kRequestPatience.count()) +
                                  " s (it does not read, or flow control holds the line)");
        }
        if (port.WaitWritable(kWaitCheckInterval)) return true;
    }
}

}  // namespace vz::heatmap

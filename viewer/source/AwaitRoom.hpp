#pragma once

#include <chrono>
#include <stdexcept>

#include <Tavrel/SerialPort.hpp>
#include "viewer/source/AwaitReply.hpp"

namespace vz::heatmap {

// How long a device may take nothing at all before its request is given up on.
constexpr std::chrono::seconds kRequestPatience{3};

// The device took no byte of a request for kRequestPatience: it stopped reading, or flow
// control holds the line. Its text says so without the device's name (DescribeFailure adds it).
class RequestNotTaken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Waits until port has room for a request, in slices of kWaitCheckInterval, so that a device
// that stopped reading never holds the viewer in a write it cannot leave. keepWaiting
// (optional) is asked after each slice without room; false gives the wait up (returns false).
// Throws RequestNotTaken after kRequestPatience without room.
bool AwaitRoomToWrite(vz::Tavrel::SerialPort& port, const WaitCheck& keepWaiting);

}  // namespace vz::heatmap

/*
 * Chooses the message by the kind of failure: transfer errors first, then RequestNotTaken, then
 * the rest.
 */
#include "viewer/source/DescribeFailure.hpp"

#include <Tavrel/SerialPort.hpp>
#include "viewer/source/AwaitRoom.hpp"

namespace vz::heatmap {

using vz::Tavrel::IsTransferError;

std::string DescribeFailure(const std::exception& failure, const std::string& device) {
    if (IsTransferError(failure)) {
        return "reading or writing \"" + device +
               "\" failed: the device stopped answering (unplugged or reset)";
    }
    // Casting the pointer yields null for other types, where casting the reference would throw.
    if (dynamic_cast<const RequestNotTaken*>(&failure) != nullptr) {
        return "\"" + device + "\" does not take the request: " + failure.what();
    }
    return failure.what();
}

}  // namespace vz::heatmap

#include "viewer/source/DescribeFailure.hpp"

#include <Tavrel/SerialPort.hpp>

namespace vz::heatmap {

using vz::Tavrel::IsTransferError;

std::string DescribeFailure(const std::exception& failure, const std::string& device) {
    if (IsTransferError(failure)) {
        return "reading or writing \"" + device +
               "\" failed: the device stopped answering (unplugged or reset)";
    }
    return failure.what();
}

}  // namespace vz::heatmap

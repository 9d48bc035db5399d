// Waiting for room to write, so that a caller whose device stopped reading is not stuck in a
// write it cannot interrupt.
#include <poll.h>

#include <algorithm>
#include <climits>

#include <Tavrel/SerialPort.hpp>
#include "src/Failures.hpp"

namespace vz {
namespace Tavrel {

namespace {

constexpr const char* kWaitWritable = "WaitWritable()";

}  // namespace

bool SerialPort::WaitWritable(std::chrono::milliseconds limit) {
    RequireOpen(kWaitWritable);
    const auto waitMs = std::clamp<std::chrono::milliseconds::rep>(limit.count(), 0, INT_MAX);
    pollfd writable{fileDesc_, POLLOUT, 0};
    const int ready = ::poll(&writable, 1, static_cast<int>(waitMs));
    if (ready < 0) {
        if (errno == EINTR) {
            return false;
        }
        THROW_CALL_FAILED(kWaitWritable);
    }
    if ((writable.revents & POLLNVAL) != 0) {
        THROW_EXCEPT(CallFailedMessage(kWaitWritable, EBADF));
    }
    if ((writable.revents & (POLLHUP | POLLERR)) != 0) {
        ThrowTransferError();
    }
    return (writable.revents & POLLOUT) != 0;
}

}  // namespace Tavrel
}  // namespace vz

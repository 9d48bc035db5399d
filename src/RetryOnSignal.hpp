#pragma once

#include <cerrno>

namespace vz {
namespace Tavrel {

// Makes a system call again for as long as a signal interrupts it before it has done
// anything (-1 with EINTR). A signal is not a fault of the device; the caller's handler has
// already run by then.
template <typename Call>
auto RetryOnSignal(Call call) -> decltype(call()) {
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

}  // namespace Tavrel
}  // namespace vz

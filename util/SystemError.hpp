#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace vz::heatmap {

// Throws the system's error of the call that just failed (errno) as std::system_error, what
// naming the call: "what: the system's text".
[[noreturn]] inline void ThrowSystemError(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace vz::heatmap

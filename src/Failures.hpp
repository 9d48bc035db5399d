#pragma once

// How the library reports what failed and where.

#include <cerrno>
#include <string>
#include <system_error>

#include <Tavrel/Exception.hpp>
#include <Tavrel/SerialPort.hpp>

// The library's Exception, carrying the file and line of the place that throws.
#define THROW_EXCEPT(message) throw ::vz::Tavrel::Exception(__FILE__, __LINE__, (message))

// The Exception of a call whose system call has just failed: "<call>: <the system's text>".
#define THROW_CALL_FAILED(call) THROW_EXCEPT(::vz::Tavrel::CallFailedMessage((call), errno))

namespace vz {
namespace Tavrel {

inline std::string CallFailedMessage(const char* call, int error) {
    return std::string(call) + ": " + std::system_category().message(error);
}

// A failed transfer carries the one value callers test for, whatever errno said.
[[noreturn]] inline void ThrowTransferError() {
    throw std::system_error(kTransferErrorValue, std::system_category());
}

}  // namespace Tavrel
}  // namespace vz

// Requests to the device beyond moving data: flushing and draining the queues.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "Failures.hpp"
#include "RetryOnSignal.hpp"
#include "Tavrel/SerialPort.hpp"

namespace vz {
namespace Tavrel {

namespace {

constexpr const char* kFlushInput = "FlushInput()";
constexpr const char* kFlushOutput = "FlushOutput()";
constexpr const char* kFlushBoth = "FlushBoth()";
constexpr const char* kDrain = "Drain()";

// TCSBRK with a non-zero argument sends no break; it only waits for the output to drain.
constexpr int kDrainOnly = 1;

template <typename Argument>
bool Ask(int fd, unsigned long request, Argument argument) {
    return RetryOnSignal([&] { return ::ioctl(fd, request, argument); }) == 0;
}

}  // namespace

void SerialPort::FlushInput() {
    Flush(kFlushInput, TCIFLUSH);
}

void SerialPort::FlushOutput() {
    Flush(kFlushOutput, TCOFLUSH);
}

void SerialPort::FlushBoth() {
    Flush(kFlushBoth, TCIOFLUSH);
}

void SerialPort::Flush(const char* call, int queue) {
    RequireOpen(call);
    if (!Ask(fileDesc_, TCFLSH, queue)) {
        THROW_CALL_FAILED(call);
    }
}

void SerialPort::Drain() {
    RequireOpen(kDrain);
    if (!Ask(fileDesc_, TCSBRK, kDrainOnly)) {
        THROW_CALL_FAILED(kDrain);
    }
}

}  // namespace Tavrel
}  // namespace vz

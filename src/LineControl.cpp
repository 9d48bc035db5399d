// Requests to the device beyond moving data: the queues, the break condition, the modem
// lines and the driver's latency.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <time.h>

#include <Tavrel/SerialPort.hpp>
#include "src/Failures.hpp"
#include "src/RetryOnSignal.hpp"

namespace vz {
namespace Tavrel {

namespace {

constexpr const char* kFlushInput = "FlushInput()";
constexpr const char* kFlushOutput = "FlushOutput()";
constexpr const char* kFlushBoth = "FlushBoth()";
constexpr const char* kDrain = "Drain()";
constexpr const char* kSendBreak = "SendBreak()";
constexpr const char* kSetDtr = "SetDtr()";
constexpr const char* kSetRts = "SetRts()";
constexpr const char* kGetModemLines = "GetModemLines()";
constexpr const char* kSetLowLatency = "SetLowLatency()";

// TCSBRK with a non-zero argument sends no break; it only waits for the output to drain.
constexpr int kDrainOnly = 1;

// The argument goes on in the type the request expects: a plain number for TCFLSH, a pointer for
// TIOCMGET. A signal repeats the request, so false means it failed for a reason other than EINTR.
template <typename Argument>
bool Ask(int fd, unsigned long request, Argument argument) {
    return RetryOnSignal([&] { return ::ioctl(fd, request, argument); }) == 0;
}

// Sleeps until ms from now, however often a signal wakes it.
void SleepFor(int32_t ms) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    // With 700,000,000 ns on the clock and ms = 1500, this adds 1 s and gives 1,200,000,000 ns;
    // the carry below makes that 2 s more and 200,000,000 ns. Both parts are under one second, so
    // one carry is enough.
    until.tv_sec += ms / 1000;
    until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // The end is an absolute time, so sleeping again does not start the wait anew. clock_nanosleep
    // returns its error instead of setting errno, so RetryOnSignal would not notice the signal.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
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
    // Blocks until the output has been sent; after a signal Ask starts the wait again.
    if (!Ask(fileDesc_, TCSBRK, kDrainOnly)) {
        THROW_CALL_FAILED(kDrain);
    }
}

// TIOCSBRK and TIOCCBRK around a sleep: TCSBRKP counts only in tenths of a second.
void SerialPort::SendBreak(int32_t ms) {
    RequireOpen(kSendBreak);
    // Zero is allowed: the break is then set and cleared almost at once.
    if (ms < 0) {
        THROW_EXCEPT(std::string(kSendBreak) + " called with a negative duration.");
    }
    if (!Ask(fileDesc_, TIOCSBRK, 0)) {
        THROW_CALL_FAILED(kSendBreak);
    }
    SleepFor(ms);
    // The break lasts until this request, so leaving it out would keep the line in that condition
    // after the call.
    if (!Ask(fileDesc_, TIOCCBRK, 0)) {
        THROW_CALL_FAILED(kSendBreak);
    }
}

void SerialPort::SetDtr(bool on) {
    SetModemLine(kSetDtr, TIOCM_DTR, on);
}

void SerialPort::SetRts(bool on) {
    SetModemLine(kSetRts, TIOCM_RTS, on);
}

void SerialPort::SetModemLine(const char* call, int line, bool on) {
    RequireOpen(call);
    // Both requests take a mask by pointer and change just the lines set in it, so switching DTR
    // leaves RTS alone and no current state has to be read first.
    if (!Ask(fileDesc_, on ? TIOCMBIS : TIOCMBIC, &line)) {
        THROW_CALL_FAILED(call);
    }
}

ModemLines SerialPort::GetModemLines() {
    RequireOpen(kGetModemLines);
    int bits = 0;
    if (!Ask(fileDesc_, TIOCMGET, &bits)) {
        THROW_CALL_FAILED(kGetModemLines);
    }
    const auto has = [bits](int line) { return (bits & line) != 0; };
    // The values are matched by position, so their order must follow the members of ModemLines.
    return ModemLines{has(TIOCM_CTS), has(TIOCM_DSR), has(TIOCM_RI),
                      has(TIOCM_CD),  has(TIOCM_DTR), has(TIOCM_RTS)};
}

void SerialPort::SetLowLatency(bool on) {
    RequireOpen(kSetLowLatency);
    serial_struct serial{};
    // TIOCSSERIAL takes the whole record, so it is read first and goes back with one flag changed.
    // A driver that refuses this request makes the call fail before anything is altered.
    if (!Ask(fileDesc_, TIOCGSERIAL, &serial)) {
        THROW_CALL_FAILED(kSetLowLatency);
    }
    if (on) {
        serial.flags |= ASYNC_LOW_LATENCY;
    } else {
        serial.flags &= ~ASYNC_LOW_LATENCY;
    }
    if (!Ask(fileDesc_, TIOCSSERIAL, &serial)) {
        THROW_CALL_FAILED(kSetLowLatency);
    }
}

}  // namespace Tavrel
}  // namespace vz

#pragma once

// The line configuration in pieces, one per group of settings. Each works on a plain termios2
// record and touches nothing else, so tests can check it without a device; ConfigureTermios
// applies them in a fixed order and sends the record once at the end.

#include <asm/termbits.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include <Tavrel/SerialPort.hpp>

namespace vz {
namespace Tavrel {
namespace line {

// VTIME counts tenths of a second in one byte, so 255 tenths is the longest read timeout.
constexpr int32_t kMsPerTenth = 100;
constexpr int32_t kMaxTenths = 255;
constexpr int32_t kLongestTimeoutMs = kMaxTenths * kMsPerTenth;

// These return false for a value outside their enumeration and then leave tty as it was.
bool SetCharacterSize(termios2& tty, NumDataBits numDataBits);
bool SetParity(termios2& tty, Parity parity);
bool SetStopBits(termios2& tty, NumStopBits numStopBits);
bool SetHardwareFlowControl(termios2& tty, HardwareFlowControl flowControl);
bool SetSoftwareFlowControl(termios2& tty, SoftwareFlowControl flowControl);

// Receiver on; the modem control lines do not gate the line.
void EnableReceiver(termios2& tty);

// The speed in baud of a table value, or nothing for a value outside the table.
std::optional<uint32_t> StandardSpeed(BaudRate baudRate);
// Both directions at this speed, given as a plain number (BOTHER), so any speed can be set.
void SetSpeed(termios2& tty, uint32_t baud);

// No output processing at all.
void SetRawOutput(termios2& tty);

// -1 waits for at least one byte, 0 does not wait, otherwise at most timeoutMs / 100 tenths
// of a second for the first byte. The caller keeps timeoutMs within -1 to kLongestTimeoutMs.
void SetReadTimeout(termios2& tty, int32_t timeoutMs);
// How long one read may block under that timeout; nothing when it waits for a byte however
// long that takes.
std::optional<std::chrono::milliseconds> LongestReadWait(int32_t timeoutMs);

// Bytes arrive unchanged: no break, parity-mark, stripping or carriage-return handling.
void SetRawInput(termios2& tty);
// Non-canonical input without signal characters; received bytes echoed only when echo is on.
void SetLocalModes(termios2& tty, bool echo);

}  // namespace line
}  // namespace Tavrel
}  // namespace vz

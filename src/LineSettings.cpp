/*
 * Turns port settings into flag bits, speeds and control characters of a termios2 record that the
 * caller owns. ConfigureTermios fills the record from the device, passes it through the setters
 * and sends it back, so bits that no setter touches keep the device's values; the output flags are
 * the exception and are zeroed whole. The setters change separate bits or fields, so their order
 * does not affect the finished record. StandardSpeed supplies the number for SetSpeed, while
 * LongestReadWait tells ReadUntil what SetReadTimeout's values mean in time.
 */
#include "src/LineSettings.hpp"

namespace vz {
namespace Tavrel {
namespace line {

namespace {

// Speed in baud for each BaudRate value, in enumeration order.
constexpr uint32_t kStandardSpeeds[] = {0,     50,    75,    110,    134,    150,   200,
                                        300,   600,   1200,  1800,   2400,   4800,  9600,
                                        19200, 38400, 57600, 115200, 230400, 460800};

constexpr tcflag_t kSoftwareFlowBits = IXON | IXOFF | IXANY;
// The software flow bits are not in this mask, so SetRawInput keeps what SetSoftwareFlowControl
// chose.
constexpr tcflag_t kInputTranslationBits =
    IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL;

void Clear(tcflag_t& flags, tcflag_t bits) {
    flags &= ~bits;
}

// Sets bits when on is true, clears them otherwise.
void Put(tcflag_t& flags, tcflag_t bits, bool on) {
    if (on) {
        flags |= bits;
    } else {
        Clear(flags, bits);
    }
}

}  // namespace

bool SetCharacterSize(termios2& tty, NumDataBits numDataBits) {
    tcflag_t size = 0;
    switch (numDataBits) {
        case NumDataBits::FIVE:
            size = CS5;
            break;
        case NumDataBits::SIX:
            size = CS6;
            break;
        case NumDataBits::SEVEN:
            size = CS7;
            break;
        case NumDataBits::EIGHT:
            size = CS8;
            break;
        default:
            return false;
    }
    // The size is a field of several bits, not a single flag: CS6 set over an old CS7 would read
    // as CS8.
    Clear(tty.c_cflag, CSIZE);
    tty.c_cflag |= size;
    return true;
}

bool SetParity(termios2& tty, Parity parity) {
    switch (parity) {
        case Parity::NONE:
            // PARODD means nothing without PARENB and stays as the device had it.
            Clear(tty.c_cflag, PARENB);
            return true;
        case Parity::EVEN:
            tty.c_cflag |= PARENB;
            // A record that had odd parity still carries PARODD, which would keep it odd.
            Clear(tty.c_cflag, PARODD);
            return true;
        case Parity::ODD:
            tty.c_cflag |= PARENB | PARODD;
            return true;
    }
    return false;
}

bool SetStopBits(termios2& tty, NumStopBits numStopBits) {
    switch (numStopBits) {
        case NumStopBits::ONE:
        case NumStopBits::TWO:
            // Naming both values above lets any other fall through to false instead of counting as
            // one stop bit.
            Put(tty.c_cflag, CSTOPB, numStopBits == NumStopBits::TWO);
            return true;
    }
    return false;
}

bool SetHardwareFlowControl(termios2& tty, HardwareFlowControl flowControl) {
    switch (flowControl) {
        case HardwareFlowControl::OFF:
        case HardwareFlowControl::ON:
            Put(tty.c_cflag, CRTSCTS, flowControl == HardwareFlowControl::ON);
            return true;
    }
    return false;
}

bool SetSoftwareFlowControl(termios2& tty, SoftwareFlowControl flowControl) {
    switch (flowControl) {
        case SoftwareFlowControl::OFF:
        case SoftwareFlowControl::ON:
            Put(tty.c_iflag, kSoftwareFlowBits, flowControl == SoftwareFlowControl::ON);
            return true;
    }
    return false;
}

void EnableReceiver(termios2& tty) {
    tty.c_cflag |= CREAD | CLOCAL;
}

std::optional<uint32_t> StandardSpeed(BaudRate baudRate) {
    const auto index = static_cast<size_t>(baudRate);
    // Index 13 gives 9600 and index 20 gives nothing. A negative value becomes a huge size_t and
    // is turned away here too.
    if (index >= sizeof(kStandardSpeeds) / sizeof(kStandardSpeeds[0])) {
        return std::nullopt;
    }
    return kStandardSpeeds[index];
}

void SetSpeed(termios2& tty, uint32_t baud) {
    // The old speed code must go first, or its bits would mix with BOTHER and the two speed fields
    // might not be used.
    Clear(tty.c_cflag, CBAUD);
    tty.c_cflag |= BOTHER;
    tty.c_ispeed = baud;
    tty.c_ospeed = baud;
}

void SetRawOutput(termios2& tty) {
    tty.c_oflag = 0;
}

void SetReadTimeout(termios2& tty, int32_t timeoutMs) {
    const bool waitForAByte = timeoutMs == -1;
    // For 250 ms VTIME is 2, so a read waits 200 ms; 50 ms gives 0 and does not wait. The largest
    // timeout, 25500, gives 255, which just fits cc_t.
    tty.c_cc[VTIME] = waitForAByte ? 0 : static_cast<cc_t>(timeoutMs / kMsPerTenth);
    tty.c_cc[VMIN] = waitForAByte ? 1 : 0;
}

std::optional<std::chrono::milliseconds> LongestReadWait(int32_t timeoutMs) {
    if (timeoutMs == -1) {
        return std::nullopt;
    }
    // Must round as SetReadTimeout does, since ReadUntil compares it with the time left: 250
    // becomes 200, not 250.
    return std::chrono::milliseconds(timeoutMs / kMsPerTenth * kMsPerTenth);
}

void SetRawInput(termios2& tty) {
    Clear(tty.c_iflag, kInputTranslationBits);
}

void SetLocalModes(termios2& tty, bool echo) {
    // VMIN and VTIME count only in non-canonical mode; with ICANON set, a read would wait for a
    // whole line.
    Clear(tty.c_lflag, ICANON);
    Put(tty.c_lflag, ECHO, echo);
    Clear(tty.c_lflag, ECHOE | ECHONL | ISIG);
}

}  // namespace line
}  // namespace Tavrel
}  // namespace vz

#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include <Tavrel/Exception.hpp>

// The kernel's terminal record. Declared here only by name, so that this header can be included
// next to <termios.h>, whose definitions clash with the kernel's own header.
struct termios2;

namespace vz {
namespace Tavrel {

// Standard line speeds. The values are part of the interface.
enum class BaudRate {
    B_0,
    B_50,
    B_75,
    B_110,
    B_134,
    B_150,
    B_200,
    B_300,
    B_600,
    B_1200,
    B_1800,
    B_2400,
    B_4800,
    B_9600,
    B_19200,
    B_38400,
    B_57600,
    B_115200,
    B_230400,
    B_460800,
};

enum class NumDataBits { FIVE, SIX, SEVEN, EIGHT };

enum class Parity { NONE, EVEN, ODD };

enum class NumStopBits { ONE, TWO };

// RTS/CTS handshake.
enum class HardwareFlowControl { OFF, ON };

// XON/XOFF handshake.
enum class SoftwareFlowControl { OFF, ON };

// Which of the two speed fields applies: the BaudRate table or a number in baud.
enum class BaudRateType { STANDARD, CUSTOM };

enum class State { CLOSED, OPEN };

// The modem control lines as the device reports them: inputs CTS, DSR, RI and CD, and the
// outputs DTR and RTS.
struct ModemLines {
    bool cts, dsr, ri, cd, dtr, rts;
};

// A failed transfer is a std::system_error with this value in the system category, whatever
// the real cause was.
constexpr int kTransferErrorValue = 14;

// True when error is the failed-transfer error of a SerialPort.
bool IsTransferError(const std::exception& error) noexcept;

// A serial device: its path, its line settings and, once opened, its descriptor.
// Failures are thrown: Exception for misuse, bad settings and failed open/close calls,
// std::system_error (value 14) for failed transfers, std::runtime_error for a bad BaudRate.
class SerialPort {
public:
    SerialPort();
    SerialPort(const std::string& device, BaudRate baudRate);
    SerialPort(const std::string& device, uint32_t baudRate);
    SerialPort(const std::string& device, BaudRate baudRate, NumDataBits numDataBits, Parity parity,
               NumStopBits numStopBits);
    SerialPort(const std::string& device, BaudRate baudRate, NumDataBits numDataBits, Parity parity,
               NumStopBits numStopBits, HardwareFlowControl hardwareFlowControl,
               SoftwareFlowControl softwareFlowControl);

    // The port owns its descriptor, so it is neither copied nor moved.
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    virtual ~SerialPort();

    // Setters store their value; while OPEN they also apply it to the device at once.
    void SetDevice(const std::string& device);
    void SetBaudRate(BaudRate baudRate);
    void SetBaudRate(uint32_t baudRate);
    void SetNumDataBits(NumDataBits numDataBits);
    void SetParity(Parity parity);
    void SetNumStopBits(NumStopBits numStopBits);
    // Applies the configuration in every state, re-validating the stored settings.
    void SetEcho(bool echo);
    // -1 waits for at least one byte, 0 does not wait, otherwise a wait in milliseconds
    // (applied in tenths of a second, truncated). Only while CLOSED.
    void SetTimeout(int32_t timeout_ms);

    // Only while CLOSED. When on, Open locks the device (flock, LOCK_EX | LOCK_NB) before it
    // configures anything and sets TIOCEXCL; a device locked by another holder makes Open
    // throw the Exception saying it is in use, with no descriptor left open. Close releases
    // both, and so does an Open that then fails on a bad setting. TIOCEXCL does not stop root;
    // the lock stops every program that takes it too.
    void SetExclusive(bool exclusive);

    void Open();
    void Close();

    void Write(const std::string& data);
    void WriteBinary(const std::vector<uint8_t>& data);
    // Appends what one read brings (at most 255 bytes) to data.
    void Read(std::string& data);
    void ReadBinary(std::vector<uint8_t>& data);
    // Number of received bytes waiting in the kernel.
    int32_t Available();

    State GetState();

    // The calls below need an OPEN port and throw the Exception naming the call otherwise;
    // a failed system call throws the Exception "<Call>(): <the system's text>".

    // Discard what was received and not yet read, what was written and not yet sent, or both.
    void FlushInput();
    void FlushOutput();
    void FlushBoth();
    // Waits until every byte written has left.
    void Drain();

    // Holds the line in the break condition for about ms milliseconds (ms >= 0).
    void SendBreak(int32_t ms);
    // Raise (true) or lower the output line. A device without modem lines (a pseudo-terminal
    // is one) refuses these and GetModemLines with the system's text.
    void SetDtr(bool on);
    void SetRts(bool on);
    ModemLines GetModemLines();

    // Appends to data until delimiter has arrived among the bytes this call appends (true) or
    // the deadline has passed (false). Bytes that came after the delimiter in the same read
    // stay in data. Each read takes up to 4096 bytes; where a read could wait past the
    // deadline (timeout -1, or a timeout longer than the time left), poll() waits first, so
    // the deadline holds to a few milliseconds whatever the timeout. A hang-up throws the
    // transfer error, like Read; bytes this call appended before it stay in data.
    bool ReadUntil(std::string& data, char delimiter, std::chrono::milliseconds deadline);

    // Waits up to limit for room to write: true when a write of at least one byte would not
    // wait. False when there was none in time (a device that stopped reading, output held by
    // flow control), or when a signal ended the wait early, so that the caller can look at
    // its stop requests and ask again. A hang-up throws the transfer error, like Write; a
    // failed poll() the Exception "WaitWritable(): <the system's text>".
    bool WaitWritable(std::chrono::milliseconds limit);

    // The driver's low-latency mode (ASYNC_LOW_LATENCY), where it has one; a device without it
    // (a pseudo-terminal) refuses with the system's text.
    void SetLowLatency(bool on);

private:
    void ConfigureTermios();
    // Setters call this: a change reaches the device at once only while OPEN.
    void ApplyIfOpen();
    // The speed in baud that the settings choose; throws for a BaudRate outside the table.
    uint32_t SpeedInBaud() const;
    termios2 GetTermios2();
    void SetTermios2(termios2 tty);
    // Throws a system error when the read call failed, or when it brought nothing and the
    // device no longer answers; returns the number of bytes read.
    size_t ReadIntoBuffer();
    void WriteAll(const uint8_t* data, size_t size);
    // Throws the Exception of a write on a port that is not OPEN or holds no descriptor.
    void RequireWritable(const char* signature);
    // Throws the Exception of call on a port that is not OPEN.
    void RequireOpen(const char* call) const;
    // Locks the device just opened and sets TIOCEXCL, or closes it again and throws.
    void TakeExclusive();
    // Clears TIOCEXCL and unlocks the device, keeping the descriptor.
    void ReleaseExclusive();
    std::string InUseMessage(int error) const;
    void Flush(const char* call, int queue);
    void SetModemLine(const char* call, int line, bool on);
    // Appends what one read of up to 4096 bytes brings (nothing when a signal stopped it); a
    // failed read throws the transfer error.
    size_t ReadAppending(std::string& data);

    State state_;
    std::string device_;
    BaudRateType baudRateType_;
    BaudRate baudRateStandard_;
    uint32_t baudRateCustom_;
    NumDataBits numDataBits_;
    Parity parity_;
    NumStopBits numStopBits_;
    HardwareFlowControl hardwareFlowControl_;
    SoftwareFlowControl softwareFlowControl_;
    int fileDesc_;
    bool echo_;
    int32_t timeout_ms_;
    std::vector<uint8_t> readBuffer_;
    uint8_t readBufferSize_;
    bool exclusive_;
    bool holdsExclusive_;
};

}  // namespace Tavrel
}  // namespace vz

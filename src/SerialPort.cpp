#include <Tavrel/SerialPort.hpp>

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <optional>
#include <system_error>

#include "src/Failures.hpp"
#include "src/LineSettings.hpp"
#include "src/RetryOnSignal.hpp"

namespace vz {
namespace Tavrel {

namespace {

// One read asks for this many bytes; the field that holds the number is 8 bits wide.
constexpr uint8_t kReadBufferSize = 255;

// The signatures as the messages name them, fixed whatever the compiler would print.
constexpr const char* kWriteSignature = "void vz::Tavrel::SerialPort::Write(const string&)";
constexpr const char* kWriteBinarySignature =
    "void vz::Tavrel::SerialPort::WriteBinary(const std::vector<unsigned char>&)";
constexpr const char* kSetTimeoutSignature = "void vz::Tavrel::SerialPort::SetTimeout(int32_t)";
constexpr const char* kAvailableSignature = "int32_t vz::Tavrel::SerialPort::Available()";
constexpr const char* kConfigureTermiosSignature =
    "void vz::Tavrel::SerialPort::ConfigureTermios()";
constexpr const char* kNotOpen = " called but state != OPEN. Please call Open() first.";
constexpr const char* kSetExclusive = "SetExclusive()";

}  // namespace

bool IsTransferError(const std::exception& error) noexcept {
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    return system != nullptr &&
           system->code() == std::error_code(kTransferErrorValue, std::system_category());
}

SerialPort::SerialPort()
    : state_(State::CLOSED),
      baudRateType_(BaudRateType::STANDARD),
      baudRateStandard_(BaudRate::B_57600),
      baudRateCustom_(0),
      numDataBits_(NumDataBits::EIGHT),
      parity_(Parity::NONE),
      numStopBits_(NumStopBits::ONE),
      hardwareFlowControl_(HardwareFlowControl::OFF),
      softwareFlowControl_(SoftwareFlowControl::OFF),
      fileDesc_(-1),
      echo_(false),
      timeout_ms_(-1),
      readBuffer_(kReadBufferSize),
      readBufferSize_(kReadBufferSize),
      exclusive_(false),
      holdsExclusive_(false) {}

SerialPort::SerialPort(const std::string& device, BaudRate baudRate) : SerialPort() {
    device_ = device;
    baudRateType_ = BaudRateType::STANDARD;
    baudRateStandard_ = baudRate;
}

SerialPort::SerialPort(const std::string& device, uint32_t baudRate) : SerialPort() {
    device_ = device;
    baudRateType_ = BaudRateType::CUSTOM;
    baudRateCustom_ = baudRate;
}

SerialPort::SerialPort(const std::string& device, BaudRate baudRate, NumDataBits numDataBits,
                       Parity parity, NumStopBits numStopBits)
    : SerialPort(device, baudRate) {
    numDataBits_ = numDataBits;
    parity_ = parity;
    numStopBits_ = numStopBits;
}

SerialPort::SerialPort(const std::string& device, BaudRate baudRate, NumDataBits numDataBits,
                       Parity parity, NumStopBits numStopBits,
                       HardwareFlowControl hardwareFlowControl,
                       SoftwareFlowControl softwareFlowControl)
    : SerialPort(device, baudRate, numDataBits, parity, numStopBits) {
    hardwareFlowControl_ = hardwareFlowControl;
    softwareFlowControl_ = softwareFlowControl;
}

SerialPort::~SerialPort() {
    try {
        Close();
    } catch (...) {
        // A destructor has nobody to report to; the one close attempt is all there is.
    }
}

void SerialPort::SetDevice(const std::string& device) {
    device_ = device;
    ApplyIfOpen();
}

void SerialPort::SetBaudRate(BaudRate baudRate) {
    baudRateType_ = BaudRateType::STANDARD;
    baudRateStandard_ = baudRate;
    ApplyIfOpen();
}

void SerialPort::SetBaudRate(uint32_t baudRate) {
    baudRateType_ = BaudRateType::CUSTOM;
    baudRateCustom_ = baudRate;
    ApplyIfOpen();
}

void SerialPort::SetNumDataBits(NumDataBits numDataBits) {
    numDataBits_ = numDataBits;
    ApplyIfOpen();
}

void SerialPort::SetParity(Parity parity) {
    parity_ = parity;
    ApplyIfOpen();
}

void SerialPort::SetNumStopBits(NumStopBits numStopBits) {
    numStopBits_ = numStopBits;
    ApplyIfOpen();
}

void SerialPort::ApplyIfOpen() {
    if (state_ == State::OPEN) {
        ConfigureTermios();
    }
}

void SerialPort::SetEcho(bool echo) {
    echo_ = echo;
    ConfigureTermios();
}

void SerialPort::SetTimeout(int32_t timeout_ms) {
    const std::string provided = std::string("timeout_ms provided to ") + kSetTimeoutSignature;
    if (timeout_ms < -1) {
        THROW_EXCEPT(provided + " was < -1, which is invalid.");
    }
    if (timeout_ms > line::kLongestTimeoutMs) {
        THROW_EXCEPT(provided + " was > " + std::to_string(line::kLongestTimeoutMs) +
                     ", which is invalid.");
    }
    if (state_ == State::OPEN) {
        THROW_EXCEPT(std::string(kSetTimeoutSignature) + " called while state == OPEN.");
    }
    timeout_ms_ = timeout_ms;
}

void SerialPort::SetExclusive(bool exclusive) {
    if (state_ == State::OPEN) {
        THROW_EXCEPT(std::string(kSetExclusive) + " called while state == OPEN.");
    }
    exclusive_ = exclusive;
}

void SerialPort::Open() {
    if (device_.empty()) {
        THROW_EXCEPT("Attempted to open file when file path has not been assigned to.");
    }
    // A descriptor still held (an open port, or one whose configuration failed) would leak.
    if (fileDesc_ != -1) {
        Close();
    }
    // O_NOCTTY: a process without a controlling terminal must not adopt the device as one,
    // or a hang-up of the device would kill it with SIGHUP instead of being reported.
    // O_CLOEXEC: programs the caller starts must not keep the device open.
    fileDesc_ =
        RetryOnSignal([&] { return ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC); });
    if (fileDesc_ == -1) {
        // Another holder's TIOCEXCL refuses everyone but root with EBUSY.
        if (exclusive_ && errno == EBUSY) {
            THROW_EXCEPT(InUseMessage(errno));
        }
        THROW_EXCEPT("Could not open device \"" + device_ +
                     "\". Is the device name correct and do you have read/write permissions?");
    }
    if (exclusive_) {
        TakeExclusive();
    }
    try {
        ConfigureTermios();
    } catch (...) {
        // The descriptor stays until the setting is mended or the port closed; a port that is
        // not OPEN keeps nobody out.
        ReleaseExclusive();
        throw;
    }
    state_ = State::OPEN;
}

// Before any configuration, so that a port in use is left exactly as its holder set it. The
// lock keeps out every cooperating program, root's included; TIOCEXCL keeps out every other
// open() of the device but root's.
void SerialPort::TakeExclusive() {
    if (RetryOnSignal([&] { return ::flock(fileDesc_, LOCK_EX | LOCK_NB); }) == 0 &&
        RetryOnSignal([&] { return ::ioctl(fileDesc_, TIOCEXCL); }) == 0) {
        holdsExclusive_ = true;
        return;
    }
    const int error = errno;
    ::close(fileDesc_);
    fileDesc_ = -1;
    if (error == EWOULDBLOCK) {
        THROW_EXCEPT(InUseMessage(error));
    }
    THROW_EXCEPT("Could not take device \"" + device_ +
                 "\" for exclusive use: " + std::system_category().message(error));
}

void SerialPort::ReleaseExclusive() {
    if (holdsExclusive_) {
        // Not looked at, as in Close: there is nothing better to do with a refusal.
        ::ioctl(fileDesc_, TIOCNXCL);
        ::flock(fileDesc_, LOCK_UN);
        holdsExclusive_ = false;
    }
}

std::string SerialPort::InUseMessage(int error) const {
    return "Device \"" + device_ + "\" is in use: " + std::system_category().message(error);
}

void SerialPort::Close() {
    if (fileDesc_ != -1) {
        if (holdsExclusive_) {
            // Not looked at: a device that is gone has nobody left to keep out, and the close
            // that follows releases the lock either way.
            ::ioctl(fileDesc_, TIOCNXCL);
        }
        if (::close(fileDesc_) != 0) {
            THROW_EXCEPT("Tried to close serial port " + device_ + ", but close() failed.");
        }
        fileDesc_ = -1;
        holdsExclusive_ = false;
    }
    state_ = State::CLOSED;
}

void SerialPort::RequireOpen(const char* call) const {
    if (state_ != State::OPEN) {
        THROW_EXCEPT(call + std::string(kNotOpen));
    }
}

State SerialPort::GetState() {
    return state_;
}

void SerialPort::Write(const std::string& data) {
    RequireWritable(kWriteSignature);
    WriteAll(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

void SerialPort::WriteBinary(const std::vector<uint8_t>& data) {
    RequireWritable(kWriteBinarySignature);
    WriteAll(data.data(), data.size());
}

void SerialPort::RequireWritable(const char* signature) {
    if (state_ != State::OPEN) {
        THROW_EXCEPT(std::string(signature) + kNotOpen);
    }
    if (fileDesc_ < 0) {
        THROW_EXCEPT(std::string(signature) +
                     " called but file descriptor < 0, indicating file has not been opened.");
    }
}

// A short count is not success: the rest is sent until all of it is written. Normally this is
// one call (an empty buffer makes one call of zero bytes). A write stopped by a signal goes on
// from where it stopped.
void SerialPort::WriteAll(const uint8_t* data, size_t size) {
    do {
        const ssize_t written = RetryOnSignal([&] { return ::write(fileDesc_, data, size); });
        // No progress on a non-empty buffer would loop forever; report it like a failure.
        if (written < 0 || (written == 0 && size > 0)) {
            ThrowTransferError();
        }
        data += written;
        size -= static_cast<size_t>(written);
    } while (size > 0);
}

void SerialPort::Read(std::string& data) {
    const size_t count = ReadIntoBuffer();
    data.append(reinterpret_cast<const char*>(readBuffer_.data()), count);
}

void SerialPort::ReadBinary(std::vector<uint8_t>& data) {
    const size_t count = ReadIntoBuffer();
    data.insert(data.end(), readBuffer_.begin(), readBuffer_.begin() + count);
}

// A read stopped by a signal is made again, and may then wait for up to one more timeout.
size_t SerialPort::ReadIntoBuffer() {
    const ssize_t count =
        RetryOnSignal([&] { return ::read(fileDesc_, readBuffer_.data(), readBufferSize_); });
    if (count < 0) {
        ThrowTransferError();
    }
    if (count == 0) {
        // Nothing came: either the timeout ran out or the device is gone. Only a device that
        // still answers a request is merely quiet.
        termios2 scratch{};
        if (RetryOnSignal([&] { return ::ioctl(fileDesc_, TCGETS2, &scratch); }) != 0) {
            ThrowTransferError();
        }
    }
    return static_cast<size_t>(count);
}

int32_t SerialPort::Available() {
    if (state_ != State::OPEN) {
        THROW_EXCEPT(kAvailableSignature + std::string(kNotOpen));
    }
    int32_t count = 0;
    // A failed count means the device is gone; answering 0 would make it look merely quiet.
    if (::ioctl(fileDesc_, FIONREAD, &count) != 0) {
        ThrowTransferError();
    }
    return count;
}

termios2 SerialPort::GetTermios2() {
    termios2 tty{};
    if (::ioctl(fileDesc_, TCGETS2, &tty) != 0) {
        return termios2{};
    }
    return tty;
}

void SerialPort::SetTermios2(termios2 tty) {
    // The result is deliberately not looked at: a device that refuses is used as it is.
    ::ioctl(fileDesc_, TCSETS2, &tty);
}

uint32_t SerialPort::SpeedInBaud() const {
    if (baudRateType_ == BaudRateType::CUSTOM) {
        return baudRateCustom_;
    }
    const std::optional<uint32_t> speed = line::StandardSpeed(baudRateStandard_);
    if (!speed) {
        // A plain runtime_error, without file and line, unlike every other setting.
        throw std::runtime_error(std::string("baudRate passed to ") + kConfigureTermiosSignature +
                                 " unrecognized.");
    }
    return *speed;
}

// The order decides which bad setting is reported first; nothing reaches the device before
// the whole record is made.
void SerialPort::ConfigureTermios() {
    termios2 tty = GetTermios2();
    if (!line::SetCharacterSize(tty, numDataBits_)) {
        THROW_EXCEPT("numDataBits_ value not supported!");
    }
    if (!line::SetParity(tty, parity_)) {
        THROW_EXCEPT("parity_ value not supported!");
    }
    if (!line::SetStopBits(tty, numStopBits_)) {
        THROW_EXCEPT("numStopBits_ value not supported!");
    }
    if (!line::SetHardwareFlowControl(tty, hardwareFlowControl_)) {
        THROW_EXCEPT("flowControl_ value not supported!");
    }
    line::EnableReceiver(tty);
    line::SetSpeed(tty, SpeedInBaud());
    line::SetRawOutput(tty);
    line::SetReadTimeout(tty, timeout_ms_);
    if (!line::SetSoftwareFlowControl(tty, softwareFlowControl_)) {
        THROW_EXCEPT("softwareFlowControl_ value not supported!");
    }
    line::SetRawInput(tty);
    line::SetLocalModes(tty, echo_);
    SetTermios2(tty);
}

}  // namespace Tavrel
}  // namespace vz

#include "Viewer.hpp"

#include <system_error>

#include "PollLoop.hpp"
#include "Tavrel/SerialPort.hpp"

using namespace vz::Tavrel;

void RunViewer(const std::string& device, std::ostream& out, std::optional<uint64_t> frameLimit) {
    SerialPort port(device, BaudRate::B_460800, NumDataBits::EIGHT, Parity::NONE, NumStopBits::ONE);
    port.SetTimeout(kSensorTimeoutMs);
    port.Open();
    RunPollLoop(port, out, frameLimit);
}

std::string DescribeFailure(const std::exception& failure, const std::string& device) {
    const auto* system = dynamic_cast<const std::system_error*>(&failure);
    // The library reports every failed transfer with this value, whatever the cause.
    if (system != nullptr && system->code() == std::error_code(14, std::system_category())) {
        return "reading or writing \"" + device +
               "\" failed: the device stopped answering (unplugged or reset)";
    }
    return failure.what();
}

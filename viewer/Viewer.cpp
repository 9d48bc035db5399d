#include "Viewer.hpp"

#include <system_error>

#include "DeviceCheck.hpp"
#include "Drawers.hpp"
#include "PollLoop.hpp"
#include "PortReplies.hpp"
#include "Tavrel/SerialPort.hpp"

using namespace vz::Tavrel;

void RunViewer(const ViewerOptions& options, std::ostream& out) {
    SerialPort port(options.device, BaudRate::B_460800);
    ApplySensorSettings(port, options.baud);
    OpenTerminalOnly(port, options.device);
    PortReplies replies(port);
    const auto drawers = BuildDrawers(options, out);
    LoopSettings settings;
    settings.frameLimit = options.frames;
    settings.flip = options.flip;
    settings.rotation = options.rotation;
    RunFrames(replies, *drawers, settings);
}

void RunViewer(const std::string& device, std::ostream& out, std::optional<uint64_t> frameLimit) {
    ViewerOptions options;
    options.device = device;
    options.frames = frameLimit;
    RunViewer(options, out);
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

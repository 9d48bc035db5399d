/*
 * Turns a run's options into a source of replies, a tee of drawers and loop settings, and hands
 * all three to RunFrames. Replies come from a recording when replay names one and from the
 * sensor's port otherwise; drawers and recorder are built the same way for both. The overload that
 * takes a device only fills in options and calls the general one.
 */
#include "Viewer.hpp"

#include <system_error>

#include "DeviceCheck.hpp"
#include "Drawers.hpp"
#include "Keeping.hpp"
#include "PollLoop.hpp"
#include "PortReplies.hpp"
#include "ReplayReplies.hpp"
#include "Tavrel/SerialPort.hpp"

using namespace vz::Tavrel;

namespace {

void RunOnPort(const ViewerOptions& options, FrameDrawer& drawer, LoopSettings& settings) {
    SerialPort port(options.device, BaudRate::B_460800);
    ApplySensorSettings(port, options.baud);
    OpenTerminalOnly(port, options.device);
    // PortReplies keeps a reference to port, so port has to be declared first and outlive it.
    PortReplies replies(port);
    RunFrames(replies, drawer, settings);
}

}  // namespace

void RunViewer(const ViewerOptions& options, std::ostream& out) {
    CheckKeepOptions(options);
    LoopSettings settings;
    settings.frameLimit = options.frames;
    settings.flip = options.flip;
    settings.rotation = options.rotation;
    settings.onReply = BuildRecorder(options);  // first: an existing recording stops the run
    TeeDrawer drawer = BuildDrawers(options, out);
    // An empty replay path means no recording was asked for, so the device is opened only in this
    // branch.
    if (options.replay.empty()) {
        RunOnPort(options, drawer, settings);
    } else {
        ReplayReplies replies(options.replay, options.speed);
        RunFrames(replies, drawer, settings);
    }
}

void RunViewer(const std::string& device, std::ostream& out, std::optional<uint64_t> frameLimit) {
    ViewerOptions options;
    options.device = device;
    options.frames = frameLimit;
    RunViewer(options, out);
}

std::string DescribeFailure(const std::exception& failure, const std::string& device) {
    // The pointer form of dynamic_cast gives null for any other kind of exception, which then
    // falls through to its own text.
    const auto* system = dynamic_cast<const std::system_error*>(&failure);
    // The library reports every failed transfer with this value, whatever the cause.
    if (system != nullptr && system->code() == std::error_code(14, std::system_category())) {
        return "reading or writing \"" + device +
               "\" failed: the device stopped answering (unplugged or reset)";
    }
    return failure.what();
}

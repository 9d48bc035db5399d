#include "Viewer.hpp"

#include "PollLoop.hpp"
#include "PortSource.hpp"
#include "ScrollDrawer.hpp"
#include "Tavrel/SerialPort.hpp"

using namespace vz::Tavrel;

void RunViewer(const ViewerOptions& options, std::ostream& out) {
    SerialPort port(options.device, BaudRate::B_460800);
    ApplySensorSettings(port, options.baud);
    const std::unique_ptr<ReplySource> source = BuildPortSource(port, options);
    ScrollDrawer drawer(out);
    LoopSettings settings;
    settings.frameLimit = options.frames;
    settings.keepGoing = options.keepGoing;
    RunFrames(*source, drawer, settings);
}

void RunViewer(const std::string& device, std::ostream& out, std::optional<uint64_t> frameLimit) {
    ViewerOptions options;
    options.device = device;
    options.frames = frameLimit;
    RunViewer(options, out);
}

std::string DescribeFailure(const std::exception& failure, const std::string& device) {
    if (IsTransferError(failure)) {
        return "reading or writing \"" + device +
               "\" failed: the device stopped answering (unplugged or reset)";
    }
    return failure.what();
}

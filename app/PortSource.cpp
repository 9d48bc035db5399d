/*
 * Chooses who opens the port: the source itself when reconnecting, otherwise this function, before
 * the source is made.
 */
#include "app/PortSource.hpp"

#include "app/Viewer.hpp"
#include "cli/CommandLine.hpp"
#include "viewer/source/PortReplies.hpp"
#include "viewer/source/ReconnectingReplies.hpp"
#include "viewer/source/SensorPort.hpp"

namespace vz::heatmap {

std::unique_ptr<ReplySource> BuildPortSource(vz::Tavrel::SerialPort& port,
                                             const ViewerOptions& options, WaitCheck keepWaiting) {
    if (options.reconnect) {
        // The callback outlives this call, so it holds its own copy of the device's name. The 0 is
        // a status for ReportFailure to return, dropped here because waiting does not end the run.
        auto tell = [device = options.device](const std::string& whatFailed) {
            ReportFailure(kViewerProgram, "waiting for " + device + ": " + whatFailed, 0);
        };
        return std::make_unique<ReconnectingReplies>(port, options.device, tell,
                                                     std::move(keepWaiting));
    }
    OpenSensorPort(port, options.device);
    return std::make_unique<PortReplies>(port, std::move(keepWaiting));
}

}  // namespace vz::heatmap

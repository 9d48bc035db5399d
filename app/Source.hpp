#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <Tavrel/SerialPort.hpp>
#include "mqtt/IntakeCap.hpp"
#include "viewer/loop/ReplySource.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/source/SensorLine.hpp"

namespace CLI {
class App;
}

namespace vz::heatmap {

class BrokerStatus;

struct ViewerOptions;

// Where the replies come from: the sensor's line, a recording, or another heatmap's broker.
struct SourceOptions {
    std::string device = kSensor.line.device;
    uint32_t baud = kSensor.line.baud;
    bool reconnect = false;          // wait for a lost device to come back
    bool listPorts = false;          // print the serial ports and exit
    std::string replay;              // read replies from this recording instead of a device
    double speed = 1;                // replay pace: 2 twice as fast, 0 as fast as possible
    std::string subscribe;           // mqtt[s]://HOST[:PORT]/PREFIX instead of a device
    double maxFps = kDefaultMaxFps;  // frames a second --subscribe takes at most
};

// The options that pick the sensor's port and line (heatmap's own).
void AddLineOptions(CLI::App& app, ViewerOptions& options);
// --replay and --speed. Add them after the line options, which a replay excludes.
void AddReplayOptions(CLI::App& app, ViewerOptions& options);
// --subscribe and --max-fps, heatmap's own: frames from a broker instead of a device. Add them
// last: --subscribe excludes the line's options, --record, --replay and --publish.
void AddSubscribeOptions(CLI::App& app, ViewerOptions& options);

// The prefix of --subscribe's URL.
std::string SubscribedPrefixOf(const ViewerOptions& options);

// The replies options ask for: another heatmap's through a broker, a recording played back,
// or the sensor's port (CLOSED, with the sensor's settings), opened now, or with --reconnect
// on the first request and again after every loss, each loss told on standard error.
// keepWaiting is asked between the reads of a reply (the live view's keys); false ends the run.
std::unique_ptr<ReplySource> BuildSource(vz::Tavrel::SerialPort& port, const ViewerOptions& options,
                                         BrokerStatus* broker, WaitCheck keepWaiting);

}  // namespace vz::heatmap

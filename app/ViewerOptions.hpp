#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "detect/DetectSettings.hpp"
#include "mqtt/IncomingCheck.hpp"
#include "mqtt/IntakeCap.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/source/SensorLine.hpp"
#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

// What a viewer run is asked to do; the defaults are heatmap's behaviour with no options.
struct ViewerOptions {
    // The line.
    std::string device = kSensorDevice;
    uint32_t baud = kSensorBaud;
    bool reconnect = false;  // wait for a lost device to come back
    bool listPorts = false;  // print the serial ports and exit

    // The run.
    std::optional<uint64_t> frames;  // stop after this many frames drawn
    bool keepGoing = false;          // count and skip bad replies

    // The drawing.
    bool live = false;  // in place on the alternate screen
    Flip flip = Flip::NONE;
    Rotation rotation = Rotation::R0;
    ColourMode colour = ColourMode::AUTO;
    Range range;
    bool rangeAuto = false;  // follow each frame's minimum and maximum, smoothed

    // Keeping what was seen.
    std::string record;          // append every reply to this recording
    bool force = false;          // let --record replace an existing file
    std::string replay;          // read replies from this recording instead of a device
    double speed = 1;            // replay pace: 2 twice as fast, 0 as fast as possible
    std::string snapshot;        // PNG of the last frame, or a pattern with --snapshot-every
    uint64_t snapshotEvery = 0;  // write every Nth frame to the pattern
    uint32_t scale = 20;         // picture pixels per reading
    size_t width = 0;            // instead, pictures this many pixels wide; 0: by scale
    bool smooth = false;         // bilinear between cell centres
    std::string csv;             // append one line per frame; "-" for standard output

    // Serving browsers.
    std::string serve;   // "PORT" or "ADDR:PORT"; empty for none
    bool quiet = false;  // draw nothing in the terminal

    // Who is there.
    bool detect = false;                            // count the people in each frame
    double detectMargin = DetectSettings{}.margin;  // least warmth over the room, in degrees
    DoorEdge door = DoorEdge::NONE;                 // the edge of the picture that is a door

    // A broker.
    std::string publish;                     // mqtt[s]://HOST[:PORT]; empty for none
    std::string topic;                       // the prefix; empty: tavrel/HOST/DEVICE
    uint64_t publishImageEvery = 1;          // seconds between pictures; 0 for none
    std::optional<std::string> haDiscovery;  // Home Assistant's discovery prefix
    std::string subscribe;                   // mqtt[s]://HOST[:PORT]/PREFIX instead of a device
    double maxFps = kDefaultMaxFps;          // frames a second --subscribe takes at most
    std::string mqttUser;                    // the password comes from a file or MQTT_PASSWORD
    std::string mqttPasswordFile;
    std::string mqttCafile;
    std::string mqttCert;
    std::string mqttKey;
    uint64_t mqttMaxPacket = kDefaultMaxPacket;  // bytes; a larger packet ends the connection

    // Every sensor on a broker.
    std::string fleet;         // mqtt[s]://HOST[:PORT]/PREFIX instead of a device; empty for none
    size_t maxSensors = 64;    // the sensors of --fleet viewed at most
    bool maxFpsGiven = false;  // --max-fps, which wants --subscribe or --fleet
};

// The broker of --publish, --subscribe or --fleet (one at most is given); empty for none.
inline const std::string& BrokerUrlOf(const ViewerOptions& options) {
    if (!options.publish.empty()) return options.publish;
    return options.subscribe.empty() ? options.fleet : options.subscribe;
}

}  // namespace vz::heatmap

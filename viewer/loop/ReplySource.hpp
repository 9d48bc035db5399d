#pragma once

#include <chrono>
#include <string>

#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

// Where complete replies come from: the sensor on its port (also one that comes and goes), a
// recording, or a broker's topic.
class ReplySource {
public:
    virtual ~ReplySource() = default;
    // Replaces reply with the next complete one (everything received up to and including the
    // read that brought its "@"). False when there are no more.
    virtual bool Next(std::string& reply) = 0;
    // When the reply Next gave was complete: just now for a live source.
    virtual std::chrono::system_clock::time_point CompletedAt() const {
        return std::chrono::system_clock::now();
    }
    // The rows and columns of the readings of the reply Next gave: the sensor's, but for
    // frames a publisher turned.
    virtual GridShape ShapeOfReply() const { return kSensor.grid; }
};

}  // namespace vz::heatmap

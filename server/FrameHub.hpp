#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

// A frame as the server hands it out, its texts made once for all clients.
struct PublishedFrame {
    Grid grid;
    uint64_t number = 0;
    std::string json;    // FrameJson
    std::string event;   // the Server-Sent Event that carries json
    std::string sensor;  // a fleet's sensor's name; empty for the one sensor
};

using FramePtr = std::shared_ptr<const PublishedFrame>;

// The latest frame, for the requests that ask for it.
class FrameHub {
public:
    // Makes the frame's texts (outside the lock) and keeps it as the latest.
    FramePtr Publish(const Frame& frame);
    // The latest frame; null before the first.
    FramePtr Latest() const;

private:
    mutable std::mutex mutex_;
    FramePtr latest_;
};

}  // namespace vz::heatmap

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sim/PtyPair.hpp"  // what the sensor is served on

namespace vz::heatmap {

struct SensorPace {
    double framesPerSecond = 8;   // at most this many replies a second; 0 answers at once
    uint64_t bytesPerSecond = 0;  // like a real line of this byte rate; 0 for no limit
    size_t pieceBytes = 255;      // paced, the reply goes out in pieces of this many bytes
};

enum class SensorEnd { SERVED, STOPPED, HUNG_UP };

// Makes the next reply, for a scene other than the moving one.
using ReplyFeed = std::function<std::string()>;

// Answers every "@" that arrives on the master of a pseudo-terminal with one frame of the
// moving scene (or the feed's next reply, where one is given), until frameLimit replies are served
// (and the last one has been read), stop is set, or the other side hangs up. Every wait and write
// looks at stop, so that a request ends it within a fraction of a second even while the client has
// stopped reading; for that the master is made nonblocking. Throws std::system_error when the
// master fails otherwise, and std::invalid_argument for a paced piece of 0 bytes.
SensorEnd ServeSensor(int master, const SensorPace& pace, std::optional<uint64_t> frameLimit,
                      const std::atomic<bool>& stop, ReplyFeed feed = nullptr);

}  // namespace vz::heatmap

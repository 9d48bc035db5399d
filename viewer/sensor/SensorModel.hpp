#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vz::heatmap {

// A grid of readings: columns by rows, read row by row.
struct GridSize {
    size_t columns;
    size_t rows;
    constexpr size_t cells() const { return columns * rows; }
};

// How the sensor is reached and asked: its line (8N1, no flow control, no echo) and its
// exchange, one request character for one reply of readings each followed by the separator,
// then a line feed and the end marker.
struct SensorLineFacts {
    const char* device;  // where it usually is
    uint32_t baud;
    // How long each read waits; the port applies it in whole tenths of a second, truncated.
    int32_t timeoutMs;
    char request;
    char separator;
    char endMarker;
    int decimals;  // of each reading it sends ("23.45")
};

// The sensor the viewer reads: each of its facts once, for the frame, the source, the
// simulator, the broker's discovery and the help.
struct SensorModel {
    const char* kind;  // with the grid, the model's name
    GridSize grid;
    SensorLineFacts line;
};

inline constexpr SensorModel kSensor{
    "thermal sensor", {32, 24}, {"/dev/ttyACM0", 460800, 150, '@', '|', '@', 2}};

// "32x24 thermal sensor".
inline std::string SensorModelName() {
    return std::to_string(kSensor.grid.columns) + "x" + std::to_string(kSensor.grid.rows) + " " +
           kSensor.kind;
}

}  // namespace vz::heatmap

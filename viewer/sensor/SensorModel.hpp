#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vz::heatmap {

// The rows and columns readings come in, row by row: the sensor's 24 rows of 32 (kSensor.grid),
// or, from a publisher that turned its picture a quarter, the other way round.
struct GridShape {
    size_t rows = 24;
    size_t columns = 32;

    constexpr size_t cells() const { return rows * columns; }
    constexpr bool operator==(const GridShape& other) const {
        return rows == other.rows && columns == other.columns;
    }
    constexpr bool operator!=(const GridShape& other) const { return !(*this == other); }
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
    GridShape grid;
    SensorLineFacts line;
};

inline constexpr SensorModel kSensor{
    "thermal sensor", GridShape{}, {"/dev/ttyACM0", 460800, 150, '@', '|', '@', 2}};

// "32x24 thermal sensor".
inline std::string SensorModelName() {
    return std::to_string(kSensor.grid.columns) + "x" + std::to_string(kSensor.grid.rows) + " " +
           kSensor.kind;
}

}  // namespace vz::heatmap

#include "sim/Scene.hpp"

#include <algorithm>
#include <cmath>

#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

namespace {
// As ints: the scene's arithmetic is signed.
constexpr int kColumns = static_cast<int>(kSensor.grid.columns);
constexpr int kRows = static_cast<int>(kSensor.grid.rows);
}  // namespace

Scene::Scene(uint32_t seed) : random_(seed) {}

std::vector<float> Scene::NextFrame() {
    const double t = static_cast<double>(frame_++) / 8.0;  // seconds at the sensor's pace
    // The blob wanders on a slow figure of eight; the hot spot circles elsewhere.
    const double blobX = 15.5 + 10.0 * std::sin(t * 0.45);
    const double blobY = 11.5 + 5.0 * std::sin(t * 0.9);
    const int hotX = static_cast<int>(std::lround(16.0 + 13.0 * std::cos(t * 0.3)));
    const int hotY = static_cast<int>(std::lround(11.0 + 9.0 * std::sin(t * 0.3)));
    std::normal_distribution<float> noise(0.0f, 0.25f);

    std::vector<float> readings;
    readings.reserve(kColumns * kRows);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Background: warmer towards the bottom right, 18 to 24.
            float value = 18.0f + 6.0f * static_cast<float>(row + column) / (kRows + kColumns - 2);
            const double dx = (column - blobX) / 4.0, dy = (row - blobY) / 5.5;
            const double body = std::exp(-(dx * dx + dy * dy));
            // Inside the body 30 to 36, falling off through the cooler bands at its edge.
            if (body > 0.05) {
                value = std::max(value, static_cast<float>(24.0 + 12.0 * body));
            }
            if (std::abs(column - hotX) <= 1 && std::abs(row - hotY) <= 1) {
                value = 38.5f;
            }
            readings.push_back(std::clamp(value + noise(random_), 0.0f, 99.0f));
        }
    }
    return readings;
}

}  // namespace vz::heatmap

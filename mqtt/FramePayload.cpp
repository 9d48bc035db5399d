#include "mqtt/FramePayload.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "viewer/reply/Readings.hpp"
#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

namespace {

constexpr size_t kFrameReadings = kSensor.grid.cells();

float ReadingAt(const nlohmann::json& value, size_t index) {
    const std::string where = "reading " + std::to_string(index + 1) + " of the frame";
    if (!value.is_number()) throw ReplyError(where + " is not a number");
    const double reading = value.get<double>();
    if (!std::isfinite(reading) || reading < kLowestReading || reading > kHighestReading) {
        throw ReplyError(where + " is outside the sensor's range");
    }
    return static_cast<float>(reading);
}

}  // namespace

std::vector<float> FrameReadingsOf(const std::string& payload) {
    const nlohmann::json frame = nlohmann::json::parse(payload, nullptr, false);
    if (frame.is_discarded()) throw ReplyError("a published frame that is not JSON");
    if (!frame.is_object()) throw ReplyError("a published frame that is not a JSON object");
    const auto found = frame.find("readings");
    if (found == frame.end() || !found->is_array()) {
        throw ReplyError("a published frame without its array of readings");
    }
    if (found->size() != kFrameReadings) {
        throw ReplyError("a published frame of " + std::to_string(found->size()) +
                         " readings instead of " + std::to_string(kFrameReadings));
    }
    std::vector<float> readings;
    readings.reserve(kFrameReadings);
    for (size_t i = 0; i < kFrameReadings; ++i)
        readings.push_back(ReadingAt((*found)[i], i));
    return readings;
}

}  // namespace vz::heatmap

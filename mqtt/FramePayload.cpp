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

size_t WholeField(const nlohmann::json& frame, const char* name) {
    const auto found = frame.find(name);
    if (found == frame.end() || !found->is_number_unsigned()) {
        throw ReplyError(std::string("a published frame without its \"") + name + "\" count");
    }
    return found->get<size_t>();
}

// 24 x 32, or 32 x 24 turned: no other shape holds the sensor's readings.
GridShape ShapeOf(const nlohmann::json& frame) {
    const GridShape shape{WholeField(frame, "rows"), WholeField(frame, "cols")};
    const GridShape turned{kSensor.grid.columns, kSensor.grid.rows};
    if (shape != kSensor.grid && shape != turned) {
        throw ReplyError("a published frame of " + std::to_string(shape.rows) + " rows and " +
                         std::to_string(shape.columns) +
                         " columns instead of 24 and 32 or 32 and 24");
    }
    return shape;
}

std::optional<float> NumberField(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<float>();
}

std::optional<Detection> DetectionOf(const nlohmann::json& frame) {
    const auto people = frame.find("people");
    if (people == frame.end() || !people->is_number_unsigned()) return std::nullopt;
    Detection detection;
    detection.people = people->get<size_t>();
    const auto occupied = frame.find("occupied");
    detection.occupied = occupied != frame.end() && occupied->is_boolean() && occupied->get<bool>();
    const auto persons = frame.find("persons");
    if (persons == frame.end() || !persons->is_array()) return detection;
    for (const nlohmann::json& person : *persons) {
        if (!person.is_object()) continue;
        const auto row = NumberField(person, "row"), col = NumberField(person, "col");
        if (row && col)
            detection.persons.push_back({*row, *col, NumberField(person, "peak").value_or(0)});
    }
    return detection;
}

// The fields beside the readings, when they are there.
void TakeFacts(const nlohmann::json& frame, PayloadFrame& published) {
    const auto number = frame.find("frame");
    if (number != frame.end() && number->is_number_unsigned()) {
        published.number = number->get<uint64_t>();
    }
    const auto time = frame.find("time");
    if (time != frame.end() && time->is_string()) published.time = time->get<std::string>();
    published.detection = DetectionOf(frame);
}

}  // namespace

PayloadFrame PayloadFrameOf(const std::string& payload) {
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
    PayloadFrame published;
    published.shape = ShapeOf(frame);
    published.readings.reserve(kFrameReadings);
    for (size_t i = 0; i < kFrameReadings; ++i)
        published.readings.push_back(ReadingAt((*found)[i], i));
    TakeFacts(frame, published);
    return published;
}

PayloadState PayloadStateOf(const std::string& payload) {
    const nlohmann::json object = nlohmann::json::parse(payload, nullptr, false);
    if (!object.is_object()) throw ReplyError("a published state that is not a JSON object");
    PayloadState state;
    PayloadFrame facts;
    TakeFacts(object, facts);
    state.frame = facts.number;
    state.time = std::move(facts.time);
    state.detection = std::move(facts.detection);
    state.min = NumberField(object, "min");
    state.max = NumberField(object, "max");
    state.mean = NumberField(object, "mean");
    return state;
}

}  // namespace vz::heatmap

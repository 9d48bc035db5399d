#include "fleet/SensorPayload.hpp"

#include <nlohmann/json.hpp>

#include "mqtt/FramePayload.hpp"
#include "viewer/keep/IsoTime.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

namespace {

using nlohmann::json;

json ObjectOf(const std::string& payload, const char* what) {
    json object = json::parse(payload, nullptr, false);
    if (object.is_discarded())
        throw ReplyError(std::string("a published ") + what + " that is not JSON");
    if (!object.is_object()) {
        throw ReplyError(std::string("a published ") + what + " that is not a JSON object");
    }
    return object;
}

size_t SizeField(const json& object, const char* name, size_t standard) {
    const auto found = object.find(name);
    if (found == object.end()) return standard;
    if (!found->is_number_unsigned()) {
        throw ReplyError(std::string("a published frame whose \"") + name +
                         "\" is not a whole number");
    }
    return found->get<size_t>();
}

void TakeShape(const json& object, Grid& grid) {
    grid.rows = SizeField(object, "rows", kSensor.grid.rows);
    grid.columns = SizeField(object, "cols", kSensor.grid.columns);
    const bool sensors = grid.rows == kSensor.grid.rows && grid.columns == kSensor.grid.columns;
    const bool turned = grid.rows == kSensor.grid.columns && grid.columns == kSensor.grid.rows;
    if (!sensors && !turned) {
        throw ReplyError("a published frame of " + std::to_string(grid.rows) + " x " +
                         std::to_string(grid.columns) + " readings instead of 24 x 32 or 32 x 24");
    }
}

void TakeReadings(const json& object, Grid& grid) {
    const auto found = object.find("readings");
    if (found == object.end() || !found->is_array()) {
        throw ReplyError("a published frame without its array of readings");
    }
    const size_t count = grid.rows * grid.columns;
    if (found->size() != count) {
        throw ReplyError("a published frame of " + std::to_string(found->size()) +
                         " readings instead of " + std::to_string(count));
    }
    grid.cells.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const json& value = (*found)[i];
        const std::string where = "reading " + std::to_string(i + 1) + " of the frame";
        if (!value.is_number()) throw ReplyError(where + " is not a number");
        const double reading = value.get<double>();
        if (!(reading >= kLowestReading && reading <= kHighestReading)) {
            throw ReplyError(where + " is outside the sensor's range");
        }
        grid.cells[i] = static_cast<float>(reading);
    }
}

std::optional<float> NumberField(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<float>();
}

std::optional<Detection> DetectionOf(const json& object) {
    const auto people = object.find("people");
    if (people == object.end() || !people->is_number_unsigned()) return std::nullopt;
    Detection detection;
    detection.people = people->get<size_t>();
    const auto occupied = object.find("occupied");
    detection.occupied =
        occupied != object.end() && occupied->is_boolean() && occupied->get<bool>();
    const auto persons = object.find("persons");
    if (persons == object.end() || !persons->is_array()) return detection;
    for (const json& person : *persons) {
        if (!person.is_object()) continue;
        const auto row = NumberField(person, "row"), col = NumberField(person, "col");
        if (row && col)
            detection.persons.push_back({*row, *col, NumberField(person, "peak").value_or(0)});
    }
    return detection;
}

uint64_t FrameNumberOf(const json& object) {
    const auto found = object.find("frame");
    return found != object.end() && found->is_number_unsigned() ? found->get<uint64_t>() : 0;
}

std::optional<std::string> TimeTextOf(const json& object) {
    const auto found = object.find("time");
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

Frame SensorFrameOf(const std::string& payload, std::chrono::system_clock::time_point received) {
    const json object = ObjectOf(payload, "frame");
    Frame frame;
    TakeShape(object, frame.grid);
    TakeReadings(object, frame.grid);
    frame.readings = frame.grid.cells;
    frame.number = FrameNumberOf(object);
    frame.time = received;
    if (const auto text = TimeTextOf(object)) {
        if (const auto time = ParseIsoTime(*text)) frame.time = *time;
    }
    frame.detection = DetectionOf(object);
    return frame;
}

SensorState SensorStateOf(const std::string& payload) {
    const json object = ObjectOf(payload, "state");
    SensorState state;
    state.frame = FrameNumberOf(object);
    state.time = TimeTextOf(object);
    state.min = NumberField(object, "min");
    state.max = NumberField(object, "max");
    state.mean = NumberField(object, "mean");
    state.detection = DetectionOf(object);
    return state;
}

}  // namespace vz::heatmap

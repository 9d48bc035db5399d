/*
 * Reads what another heatmap publishes: a frame goes on to ReadFramePayload, which streams it,
 * while the short retained state is parsed into a document and its fields looked up one by one. A
 * field of the state that is missing or of the wrong type is left at its default and fails
 * nothing.
 */
#include "mqtt/FramePayload.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

#include "mqtt/FrameSax.hpp"
#include "viewer/reply/Readings.hpp"

namespace vz::heatmap {

namespace {

std::optional<float> NumberField(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number()) return std::nullopt;
    return found->get<float>();
}

// A count must be a non-negative integer: 2 is taken, while -1 or 2.0 gives no detection, whatever
// "occupied" says.
std::optional<Detection> DetectionOf(const nlohmann::json& frame) {
    const auto people = frame.find("people");
    if (people == frame.end() || !people->is_number_unsigned()) return std::nullopt;
    Detection detection;
    detection.people = people->get<size_t>();
    const auto occupied = frame.find("occupied");
    detection.occupied = occupied != frame.end() && occupied->is_boolean() && occupied->get<bool>();
    return detection;
}

}  // namespace

PayloadFrame PayloadFrameOf(const std::string& payload) {
    return ReadFramePayload(payload);
}

PayloadState PayloadStateOf(const std::string& payload) {
    // With exceptions off, malformed text gives a discarded value, which is no object either and
    // so throws the same ReplyError.
    const nlohmann::json object = nlohmann::json::parse(payload, nullptr, false);
    if (!object.is_object()) throw ReplyError("a published state that is not a JSON object");
    PayloadState state;
    const auto number = object.find("frame");
    if (number != object.end() && number->is_number_unsigned())
        state.frame = number->get<uint64_t>();
    const auto time = object.find("time");
    if (time != object.end() && time->is_string()) state.time = time->get<std::string>();
    state.detection = DetectionOf(object);
    state.min = NumberField(object, "min");
    state.max = NumberField(object, "max");
    state.mean = NumberField(object, "mean");
    return state;
}

}  // namespace vz::heatmap

/*
 * Keeps the newest texts of each sensor for the server's requests. Publish turns a frame into its
 * JSON, its event and its figures; Follow adds the fleet's sensors with their availability, and
 * figures from their state while no frame has come. Latest, Has and SensorsJson read the same
 * entries, all under mutex_, which none of them may take twice. Entries are not removed, so a
 * sensor once listed stays listed.
 */
#include "fleet/serve/FleetHub.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/FrameJson.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

constexpr int kTimeDigits = 3;

// Starts with a comma, so something must already stand before it in the object. JSON has no NaN or
// infinity, so these become null like a missing value.
void AppendNumber(std::string& json, const char* name, std::optional<float> value) {
    json += ",\"";
    json += name;
    json += "\":";
    if (!value || !std::isfinite(*value)) {
        json += "null";
        return;
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, *value);
    json.append(text, result.ptr);
}

std::string FiguresOfFrame(const Frame& frame) {
    std::string json = "\"frame\":" + std::to_string(frame.number) + ",\"time\":\"" +
                       IsoTime(frame.time, kTimeDigits) + "\"";
    const FrameStats stats = StatsOf(frame.grid);
    // A grid with no counted cell has no figures to give, so all three become null.
    const bool any = stats.count > 0;
    AppendNumber(json, "min", any ? std::optional<float>(stats.min) : std::nullopt);
    AppendNumber(json, "max", any ? std::optional<float>(stats.max) : std::nullopt);
    AppendNumber(json, "mean",
                 any ? std::optional<float>(static_cast<float>(stats.mean)) : std::nullopt);
    if (frame.detection) AppendPeopleCount(json, *frame.detection);
    return json;
}

std::string FiguresOfState(const PayloadState& state) {
    std::string json = "\"frame\":" + std::to_string(state.frame) + ",\"time\":";
    json += state.time ? JsonString(*state.time) : "null";
    AppendNumber(json, "min", state.min);
    AppendNumber(json, "max", state.max);
    AppendNumber(json, "mean", state.mean);
    if (state.detection) AppendPeopleCount(json, *state.detection);
    return json;
}

}  // namespace

std::string JsonString(const std::string& text) {
    // Without the replace handler, dump throws on invalid UTF-8, and a sensor's name comes from
    // outside the program.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

FramePtr FleetHub::Publish(const FleetSensor& sensor) {
    auto published = std::make_shared<PublishedFrame>();
    const Frame& frame = *sensor.frame;
    published->grid = frame.grid;
    published->number = frame.number;
    published->sensor = sensor.name;
    published->json = FrameJson(frame);
    // The frame's JSON with "sensor" first, built in place: this runs for every frame taken.
    const std::string name = JsonString(sensor.name);
    std::string& event = published->event;
    // The fixed text needs 16 characters before the name, 1 after it and 2 at the end, less the
    // brace dropped: 18, so 20 is enough for one allocation.
    event.reserve(published->json.size() + name.size() + 20);
    event.append("data: {\"sensor\":").append(name).append(",");
    // Copies from index 1, as the opening brace is already written ahead of "sensor". The blank
    // line ends the event.
    event.append(published->json, 1, std::string::npos).append("\n\n");
    std::string figures = FiguresOfFrame(frame);
    // Taken only now: the texts are made without the lock, so that requests wait just for the
    // entry to be changed.
    std::lock_guard<std::mutex> lock(mutex_);
    Entry& entry = entries_[sensor.name];
    entry.latest = published;
    entry.figures = std::move(figures);
    return published;
}

void FleetHub::Follow(const Fleet& fleet, SteadyTime now) {
    const auto sensors = fleet.Sensors();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const FleetSensor* sensor : sensors) {
        Entry& entry = entries_[sensor->name];
        entry.online = !IsQuiet(*sensor, now);
        // Once a frame was published its figures stay; a later state must not replace them.
        if (!entry.latest && sensor->state) entry.figures = FiguresOfState(*sensor->state);
    }
}

FramePtr FleetHub::Latest(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(name);
    // The pointer returned shares the frame, which thus outlives a newer Publish while a request
    // still uses it.
    return found == entries_.end() ? nullptr : found->second.latest;
}

bool FleetHub::Has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.count(name) > 0;
}

std::string FleetHub::SensorsJson() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string json = "[";
    for (const auto& [name, entry] : entries_) {
        // Longer than "[" means that an entry is already written and needs a comma after it.
        if (json.size() > 1) json += ',';
        json += "{\"name\":" + JsonString(name);
        json += entry.online ? ",\"online\":true" : ",\"online\":false";
        // A sensor with neither a frame nor a state has only its name and online.
        if (!entry.figures.empty()) json += "," + entry.figures;
        json += '}';
    }
    return json + "]";
}

}  // namespace vz::heatmap

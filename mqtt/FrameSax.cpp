/*
 * Turns a payload into a frame in one pass. The parser's events are sorted by nesting depth and
 * current key, and go either straight into the frame or into counts held aside, since the fields
 * may come in any order. A handler that returns false has set fault_ and ends the parse. Fault has
 * to run after the parse: it checks the number of readings and the shape, and also fills in the
 * frame's shape and detection, so the frame is complete only once it has returned an empty string.
 */
#include "mqtt/FrameSax.hpp"

#include <nlohmann/json.hpp>
#include <optional>

#include "viewer/reply/Readings.hpp"
#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

namespace {

using json = nlohmann::json;
constexpr size_t kFrameReadings = kSensor.grid.cells();

// Where the parse stands: depth is the containers open (the frame's object is 1), key the
// frame's field being read, and within "readings" or "persons" what is being filled.
class FrameEvents : public nlohmann::json_sax<json> {
public:
    explicit FrameEvents(PayloadFrame& frame) : frame_(frame) {}

    bool null() override { return Value(Kind::OTHER, 0); }
    bool boolean(bool value) override { return Value(Kind::BOOLEAN, value ? 1 : 0); }
    bool number_integer(number_integer_t value) override {
        return Value(Kind::NUMBER, static_cast<double>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        // Kept apart because Value gets a double, which holds whole numbers exactly only up to
        // 2^53; a larger frame number would be rounded.
        if (depth_ == 1) unsigned_ = value;
        return Value(Kind::WHOLE, static_cast<double>(value));
    }
    bool number_float(number_float_t value, const string_t&) override {
        return Value(Kind::NUMBER, value);
    }
    bool string(string_t& value) override {
        if (depth_ == 1 && key_ == "time") frame_.time = value;
        return Value(Kind::OTHER, 0);
    }
    bool binary(binary_t&) override { return Value(Kind::OTHER, 0); }
    bool start_object(std::size_t) override;
    bool end_object() override;
    bool start_array(std::size_t) override;
    bool end_array() override;
    bool key(string_t& value) override;
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        if (fault_.empty()) fault_ = "a published frame that is not JSON";
        return false;
    }

    // What was wrong, once the parse has ended; empty for a frame.
    std::string Fault();

private:
    enum class Kind { NUMBER, WHOLE, BOOLEAN, OTHER };
    bool Value(Kind kind, double value);
    bool Reading(Kind kind, double value);
    bool Fail(std::string fault) {
        fault_ = std::move(fault);
        return false;
    }

    PayloadFrame& frame_;
    int depth_ = 0;
    std::string key_;           // of the frame's object
    std::string personKey_;     // of a person's object
    uint64_t unsigned_ = 0;     // the last whole number of the frame's object
    bool inReadings_ = false;   // depth 2, the readings' array
    bool inPersons_ = false;    // depth 2, the persons' array
    bool sawReadings_ = false;  // an array of readings
    size_t readings_ = 0;       // readings counted
    // Empty when the field is missing or not a whole number, which Fault can so tell apart from a
    // count of 0.
    std::optional<size_t> rows_, columns_, people_;
    bool occupied_ = false;
    Person person_;
    std::string fault_;
};

bool FrameEvents::start_object(std::size_t) {
    if (depth_ == 1) key_.clear();  // no field of the frame's: its value is a whole object
    // Starts from a blank person, so that one without "peak" does not keep the peak of the person
    // before.
    if (inPersons_ && depth_ == 2) person_ = Person{};
    if (inReadings_ && depth_ == 2) return Reading(Kind::OTHER, 0);
    ++depth_;
    return true;
}

bool FrameEvents::end_object() {
    --depth_;
    // Depth is back at 2 when an object directly in the persons' array closes; one nested in a
    // person closes to 3 and adds nobody.
    if (inPersons_ && depth_ == 2 && frame_.detection) frame_.detection->persons.push_back(person_);
    return true;
}

bool FrameEvents::start_array(std::size_t) {
    if (depth_ == 0) return Fail("a published frame that is not a JSON object");
    if (inReadings_ && depth_ == 2) return Reading(Kind::OTHER, 0);
    if (depth_ == 1 && key_ == "readings") {
        inReadings_ = sawReadings_ = true;
        // A second "readings" array starts over, so the count and the values are those of the last
        // one.
        readings_ = 0;
        frame_.readings.clear();
        frame_.readings.reserve(kFrameReadings);
    }
    if (depth_ == 1 && key_ == "persons") {
        inPersons_ = true;
        // Made here because the persons may come before "people"; Fault drops it again if no count
        // came.
        if (!frame_.detection) frame_.detection = Detection{};
        frame_.detection->persons.clear();
    }
    ++depth_;
    return true;
}

bool FrameEvents::end_array() {
    --depth_;
    // Depth 1 again means the field's own array has closed; arrays nested in it close at 2 or
    // deeper and leave the flags on.
    if (depth_ == 1) inReadings_ = inPersons_ = false;
    return true;
}

bool FrameEvents::key(string_t& value) {
    if (depth_ == 1) key_ = value;
    if (depth_ == 3 && inPersons_) personKey_ = value;
    return true;
}

bool FrameEvents::Reading(Kind kind, double value) {
    ++readings_;
    const auto where = [this] { return "reading " + std::to_string(readings_) + " of the frame"; };
    if (kind != Kind::NUMBER && kind != Kind::WHOLE) return Fail(where() + " is not a number");
    // Written as a negated range, so that a NaN, which fails both comparisons, is refused too.
    if (!(value >= kLowestReading && value <= kHighestReading)) {
        return Fail(where() + " is outside the sensor's range");
    }
    // Readings past 768 are counted but not stored, so the vector stays within what was reserved
    // and Fault can still name the real number, such as 800.
    if (readings_ <= kFrameReadings) frame_.readings.push_back(static_cast<float>(value));
    return true;
}

bool FrameEvents::Value(Kind kind, double value) {
    if (depth_ == 0) return Fail("a published frame that is not a JSON object");
    if (inReadings_ && depth_ == 2) return Reading(kind, value);
    if (inPersons_ && depth_ == 3 && (kind == Kind::NUMBER || kind == Kind::WHOLE)) {
        const auto number = static_cast<float>(value);
        if (personKey_ == "row") person_.row = number;
        if (personKey_ == "col") person_.col = number;
        if (personKey_ == "peak") person_.peak = number;
    }
    if (depth_ != 1) return true;
    const bool whole = kind == Kind::WHOLE;
    // 24 is taken, while 24.0, -24 or "24" arrives as another kind and leaves the count empty.
    if (key_ == "rows") rows_ = whole ? std::optional<size_t>(unsigned_) : std::nullopt;
    if (key_ == "cols") columns_ = whole ? std::optional<size_t>(unsigned_) : std::nullopt;
    if (key_ == "frame" && whole) frame_.number = unsigned_;
    if (key_ == "people") people_ = whole ? std::optional<size_t>(unsigned_) : std::nullopt;
    // It takes a JSON true: a 1 arrives as WHOLE and gives false.
    if (key_ == "occupied") occupied_ = kind == Kind::BOOLEAN && value != 0;
    if (key_ == "readings") sawReadings_ = false;  // not an array
    return true;
}

std::string FrameEvents::Fault() {
    if (!fault_.empty()) return fault_;
    if (!sawReadings_) return "a published frame without its array of readings";
    if (readings_ != kFrameReadings) {
        return "a published frame of " + std::to_string(readings_) + " readings instead of " +
               std::to_string(kFrameReadings);
    }
    for (const auto& [count, name] : {std::pair{rows_, "rows"}, std::pair{columns_, "cols"}}) {
        if (!count) return std::string("a published frame without its \"") + name + "\" count";
    }
    frame_.shape = GridShape{*rows_, *columns_};
    const GridShape turned{kSensor.grid.columns, kSensor.grid.rows};
    // The total of 768 alone would let 16 rows of 48 pass, so the shape is compared as well.
    if (frame_.shape != kSensor.grid && frame_.shape != turned) {
        return "a published frame of " + std::to_string(*rows_) + " rows and " +
               std::to_string(*columns_) + " columns instead of 24 and 32 or 32 and 24";
    }
    if (people_) {
        if (!frame_.detection) frame_.detection = Detection{};
        frame_.detection->people = *people_;
        frame_.detection->occupied = occupied_;
    } else {
        frame_.detection.reset();  // persons without a count are no detection
    }
    return "";
}

}  // namespace

PayloadFrame ReadFramePayload(const std::string& payload) {
    PayloadFrame frame;
    FrameEvents events(frame);
    // The result is not looked at, as a parse that stops early has left its reason in fault_.
    json::sax_parse(payload, &events);
    const std::string fault = events.Fault();
    if (!fault.empty()) throw ReplyError(fault);
    return frame;
}

}  // namespace vz::heatmap

#include "viewer/reply/Reply.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Split.hpp"

namespace vz::heatmap {

namespace {

constexpr size_t kCutCharacters = 2;
constexpr char kSeparator = kSensor.line.separator;
// A reading as the sensor sends it, "23.45|".
constexpr size_t kSensorPieceBytes = 6;

// The length left after the cut. The size is unsigned on purpose: a one-character reply wraps
// and is kept whole (and an empty one stays empty).
size_t KeptLength(const std::string& reply) {
    return std::min(reply.size(), reply.size() - kCutCharacters);
}

const char* NextSeparator(const char* from, const char* end) {
    return static_cast<const char*>(std::memchr(from, kSeparator, static_cast<size_t>(end - from)));
}

// How a piece that is not in the sensor's own form is converted (ToReading, ToWholeReading).
using Conversion = float (*)(const char* begin, const char* end, size_t position);

// The end of the piece that starts at piece, its reading in value; nullptr when no bar follows.
template <Conversion convert>
const char* ReadPiece(const char* piece, const char* end, size_t position, float& value) {
    // The sensor's own form is read as the bar is looked for: one pass over its bytes.
    const char* stop = ReadShortDecimal(piece, end, value);
    if (stop != nullptr && stop < end && *stop == kSeparator) return stop;
    const char* bar = NextSeparator(piece, end);
    if (bar != nullptr) value = convert(piece, bar, position);
    return bar;
}

template <Conversion convert>
std::vector<float> ParsePieces(const std::string& reply) {
    const char* const begin = reply.data();
    const char* const end = begin + KeptLength(reply);
    std::vector<float> readings;
    // Room for the sensor's own pieces, made at once; a reply of shorter pieces grows it. (A
    // pass to count the bars first would read a long reply twice, out of the cache.)
    readings.reserve(static_cast<size_t>(end - begin) / kSensorPieceBytes + 1);
    // Only pieces followed by a bar count: whatever follows the last one is dropped.
    float value;
    for (const char* piece = begin;;) {
        const char* bar = ReadPiece<convert>(piece, end, readings.size() + 1, value);
        if (bar == nullptr) break;
        readings.push_back(value);
        piece = bar + 1;
    }
    return readings;
}

}  // namespace

std::string FormatReply(const std::vector<float>& readings, std::optional<int> decimals) {
    std::string reply;
    reply.reserve(readings.size() * (kSensorPieceBytes + 2) + kCutCharacters);
    char text[32];
    for (const float reading : readings) {
        const auto written = decimals ? std::to_chars(text, text + sizeof text, reading,
                                                      std::chars_format::fixed, *decimals)
                                      : std::to_chars(text, text + sizeof text, reading);
        reply.append(text, written.ptr);
        reply += kSeparator;
    }
    // So the cut never takes a reading.
    reply += '\n';
    reply += kSensor.line.endMarker;
    return reply;
}

std::vector<float> ParseReply(const std::string& reply) {
    return ParsePieces<ToReading>(reply);
}

std::vector<float> ParseReplyStrictly(const std::string& reply) {
    return ParsePieces<ToWholeReading>(reply);
}

std::vector<float> ParseReplyBySplit(const std::string& reply) {
    return ToReadings(split(reply.substr(0, KeptLength(reply)), std::string(1, kSeparator)));
}

}  // namespace vz::heatmap

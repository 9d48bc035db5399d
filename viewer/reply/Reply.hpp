#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

// A reply that has grown this large without its end marker comes from a device gone wrong;
// waiting longer would only use up memory.
constexpr size_t kMaxReplyBytes = 1048576;

// The reply that brings readings: each reading followed by the separator (kSensor.line), then a
// line feed and the end marker, the two characters the parse cuts. Each reading is written with
// decimals digits after the point, as the sensor does, or without decimals in the shortest text
// that reads back as the same float.
std::string FormatReply(const std::vector<float>& readings,
                        std::optional<int> decimals = kSensor.line.decimals);

// The readings of one complete reply: its last two characters cut, the rest split at "|",
// every piece converted. A bad piece throws ReplyError (Readings.hpp). Works on the reply's own
// bytes: one pass for the bars, no piece copied unless it needs std::stof.
std::vector<float> ParseReply(const std::string& reply);

// The same, but a piece with anything after its number is bad too (ToWholeReading): for
// --keep-going, which skips such a reply.
std::vector<float> ParseReplyStrictly(const std::string& reply);

// The same result, error and message by the letter of the steps: cut, split into strings,
// convert them. Kept as the reference that ParseReply is tested against.
std::vector<float> ParseReplyBySplit(const std::string& reply);

}  // namespace vz::heatmap

#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "viewer/reply/Quote.hpp"  // QuotePiece, which the messages use

namespace vz::heatmap {

// A reply the viewer cannot use; its text says what was wrong and where.
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sensor's own form of a reading: an optional "-", digits, and optionally a point and more
// digits, at most 7 digits in all (such as "23.45"). Reads one such number starting at at and
// returns where it stops, or nullptr when there is none there; what follows is not looked at.
const char* ReadShortDecimal(const char* at, const char* end, float& value);

// Converts the piece from begin to end as std::stof does. A piece that holds no number, or one
// out of range for a float, throws ReplyError naming its position (from 1) and quoting it.
float ToReading(const char* begin, const char* end, size_t position);

// The same, but a piece with anything after its number (junk, a second number, a terminal's
// control sequence) throws ReplyError too: what --keep-going counts as a bad reply.
float ToWholeReading(const char* begin, const char* end, size_t position);

// Converts each piece with ToReading; nothing is returned for a frame with a bad piece.
std::vector<float> ToReadings(const std::vector<std::string>& pieces);

}  // namespace vz::heatmap

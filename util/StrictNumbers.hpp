#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vz::heatmap {

// Strict readings of numbers in text (options, recordings, requests, addresses): the whole
// text must be the number, with no blanks, no sign on a whole number, and nothing behind it.
std::optional<uint64_t> ParseWholeNumber(const std::string& text);
// A finite one.
std::optional<double> ParseDecimal(const std::string& text);
// A TCP port, from 1 to 65535.
std::optional<uint16_t> ParsePort(const std::string& text);

}  // namespace vz::heatmap

/*
 * Reads numbers out of text with std::from_chars and gives nullopt unless the whole text was used
 * up; a port goes through the whole-number reading first.
 */
#include "util/StrictNumbers.hpp"

#include <charconv>
#include <cmath>

namespace vz::heatmap {

std::optional<uint64_t> ParseWholeNumber(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

std::optional<double> ParseDecimal(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars also takes "inf" and "nan", which isfinite turns away.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint16_t> ParsePort(const std::string& text) {
    const std::optional<uint64_t> value = ParseWholeNumber(text);
    // Checked before the cast, which would wrap 65536 to 0 and 70000 to 4464.
    if (!value || *value < 1 || *value > 65535) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

}  // namespace vz::heatmap

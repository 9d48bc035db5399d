#include "viewer/reply/Readings.hpp"

#include <cctype>
#include <charconv>

#include "viewer/reply/Quote.hpp"

namespace vz::heatmap {

namespace {

// Below 2^24 every integer is an exact float (7 digits stay below it), and so is every power
// of ten up to 10^7.
constexpr int kShortDigits = 7;
constexpr float kPowersOfTen[kShortDigits + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Appends the digits at at to number; false when there are more than kShortDigits in all.
bool TakeDigits(const char*& at, const char* end, uint32_t& number, int& digits) {
    for (; at < end && IsDigit(*at); ++at) {
        if (++digits > kShortDigits) return false;
        number = number * 10 + static_cast<uint32_t>(*at - '0');
    }
    return true;
}

size_t DigitsAt(const char* at, const char* end) {
    size_t count = 0;
    while (at + count < end && std::isdigit(static_cast<unsigned char>(at[count])))
        ++count;
    return count;
}

// The sensor's own form, such as "23.45" or "-1.5": at most 8 digits on either side of the
// point, so the value is zero or a normal float. For it std::from_chars gives the same
// correctly rounded float as strtof, several times faster. Everything else takes std::stof.
bool ParsePlainDecimal(const char* begin, const char* end, float& value) {
    const char* at = begin;
    if (at < end && *at == '-') ++at;
    const size_t whole = DigitsAt(at, end);
    if (whole == 0 || whole > 8) return false;
    const char* cursor = at + whole;
    if (cursor < end && *cursor == '.') {
        const size_t fraction = DigitsAt(cursor + 1, end);
        if (fraction > 8) return false;
        cursor += 1 + fraction;
    }
    if (cursor != end) return false;
    const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == end;
}

// std::stof needs the piece as a string of its own: it reads up to the terminating NUL (so an
// inner NUL ends the number, as it always has).
// used, when given, is told how many characters the number took.
float ToReadingByStof(const std::string& piece, size_t position, size_t* used = nullptr) {
    try {
        return std::stof(piece, used);
    } catch (const std::invalid_argument&) {
        throw ReplyError("reading " + std::to_string(position) +
                         " of the frame is not a number: " + QuotePiece(piece));
    } catch (const std::out_of_range&) {
        throw ReplyError("reading " + std::to_string(position) +
                         " of the frame is out of range for a float: " + QuotePiece(piece));
    }
}

}  // namespace

const char* ReadShortDecimal(const char* at, const char* end, float& value) {
    const bool negative = at < end && *at == '-';
    if (negative) ++at;
    uint32_t number = 0;
    int digits = 0;
    if (!TakeDigits(at, end, number, digits) || digits == 0) return nullptr;
    int fraction = 0;
    if (at < end && *at == '.') {
        ++at;
        const int whole = digits;
        if (!TakeDigits(at, end, number, digits)) return nullptr;
        fraction = digits - whole;
    }
    // Both operands are exact floats, so the one correctly rounded division gives the value
    // strtof gives (Clinger's fast path); the sign is exact too, "-0" included.
    value = static_cast<float>(number) / kPowersOfTen[fraction];
    if (negative) value = -value;
    return at;
}

float ToReading(const char* begin, const char* end, size_t position) {
    float value;
    if (ReadShortDecimal(begin, end, value) == end) return value;
    if (ParsePlainDecimal(begin, end, value)) return value;
    return ToReadingByStof(std::string(begin, end), position);
}

float ToWholeReading(const char* begin, const char* end, size_t position) {
    float value;
    if (ReadShortDecimal(begin, end, value) == end) return value;
    if (ParsePlainDecimal(begin, end, value)) return value;
    const std::string piece(begin, end);
    size_t used = 0;
    value = ToReadingByStof(piece, position, &used);
    if (used != piece.size()) {
        throw ReplyError("reading " + std::to_string(position) +
                         " of the frame has more than a number: " + QuotePiece(piece));
    }
    return value;
}

std::vector<float> ToReadings(const std::vector<std::string>& pieces) {
    std::vector<float> readings;
    readings.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        readings.push_back(ToReading(piece.data(), piece.data() + piece.size(), i + 1));
    }
    return readings;
}

}  // namespace vz::heatmap

#include "Readings.hpp"

#include <cctype>
#include <charconv>

#include "Quote.hpp"

namespace {

size_t DigitsAt(const char* at, const char* end) {
    size_t count = 0;
    while (at + count < end && std::isdigit(static_cast<unsigned char>(at[count])))
        ++count;
    return count;
}

// The sensor's own form, such as "23.45" or "-1.5": at most 8 digits on either side of the
// point, so the value is zero or a normal float. For it std::from_chars gives the same
// correctly rounded float as strtof, several times faster. Everything else takes std::stof.
bool ParsePlainDecimal(const std::string& piece, float& value) {
    const char* at = piece.data();
    const char* const end = at + piece.size();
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
    const auto result = std::from_chars(piece.data(), end, value, std::chars_format::fixed);
    return result.ec == std::errc() && result.ptr == end;
}

float Convert(const std::string& piece) {
    float value;
    if (ParsePlainDecimal(piece, value)) return value;
    return std::stof(piece);
}

}  // namespace

std::vector<float> ToReadings(const std::vector<std::string>& pieces) {
    std::vector<float> readings;
    readings.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        try {
            readings.push_back(Convert(pieces[i]));
        } catch (const std::invalid_argument&) {
            throw ReplyError("reading " + std::to_string(i + 1) +
                             " of the frame is not a number: " + QuotePiece(pieces[i]));
        } catch (const std::out_of_range&) {
            throw ReplyError("reading " + std::to_string(i + 1) +
                             " of the frame is out of range for a float: " + QuotePiece(pieces[i]));
        }
    }
    return readings;
}

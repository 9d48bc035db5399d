#include "Readings.hpp"

#include <cstdio>

namespace {

constexpr size_t kQuotedLength = 40;

std::string Escaped(unsigned char c) {
    switch (c) {
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        return hex;
    }
    return std::string(1, static_cast<char>(c));
}

}  // namespace

std::string QuotePiece(const std::string& piece) {
    std::string quoted = "\"";
    for (size_t i = 0; i < piece.size() && i < kQuotedLength; ++i) {
        quoted += Escaped(static_cast<unsigned char>(piece[i]));
    }
    quoted += '"';
    if (piece.size() > kQuotedLength) {
        quoted += "...";
    }
    return quoted;
}

std::vector<float> ToReadings(const std::vector<std::string>& pieces) {
    std::vector<float> readings;
    readings.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        try {
            readings.push_back(std::stof(pieces[i]));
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

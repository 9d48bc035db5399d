/*
 * Walks text one UTF-8 sequence at a time and rewrites those that would act on a terminal instead
 * of showing on it. SequenceAt decodes and checks each one; a length of 0 marks a single bad byte,
 * after which the walk goes on at the next. Shown writes escapes, which make the text longer,
 * while OneCellEach puts one mark in place of each.
 */
#include "util/ShownText.hpp"

#include <cstdio>

namespace vz::heatmap {

namespace {

std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The length a UTF-8 sequence must have that begins with lead; 0 for a byte that begins none.
size_t SequenceLength(unsigned lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // a continuation byte, or an overlong two-byte form
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// The length of the well-formed UTF-8 sequence at text[at] (no overlong forms, no surrogates,
// nothing above U+10FFFF) and its code point; 0 when no such sequence starts there.
size_t SequenceAt(const std::string& text, size_t at, char32_t& point) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const size_t length = SequenceLength(byte(0));
    // The length is checked before the continuation bytes are read, so a sequence cut off by the
    // end of the text counts as bad.
    if (length == 0 || at + length > text.size()) return 0;
    // The shift leaves the lead's payload bits, 0x0F for three bytes. E2 80 AE gives 0x02, then
    // 0x80, then 0x202E.
    point = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, hence the two zeros in front. E0 80 80 passes the lead and continuation
    // tests but decodes to 0, below 0x800, and is refused here.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Covers only the multi-byte controls; the callers deal with C0 and DEL themselves.
bool DrivesTheTerminal(char32_t point) {
    return (point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

std::string EscapedAscii(unsigned char c) {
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
    if (c < 0x20 || c == 0x7F) return Hex("\\x%02x", c);
    return std::string(1, static_cast<char>(c));
}

}  // namespace

size_t AppendShown(const std::string& text, size_t at, std::string& out) {
    char32_t point = 0;
    const size_t length = SequenceAt(text, at, point);
    // Only the one byte is taken, so a good character after it survives: C3 followed by "A" shows
    // as "\xc3A".
    if (length == 0) {
        out += Hex("\\x%02x", static_cast<unsigned char>(text[at]));
        return 1;
    }
    if (length == 1) {
        out += EscapedAscii(static_cast<unsigned char>(point));
    } else if (DrivesTheTerminal(point)) {
        out += Hex("\\u%04x", static_cast<unsigned>(point));
    } else {
        out.append(text, at, length);
    }
    return length;
}

std::string Shown(const std::string& text) {
    std::string shown;
    for (size_t at = 0; at < text.size();)
        at += AppendShown(text, at, shown);
    return shown;
}

std::string OneCellEach(const std::string& text) {
    static const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string safe;
    safe.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t length = SequenceAt(text, at, point);
        // When length is 0, point may be 0 or half decoded, so control means something only for a
        // valid sequence.
        const bool control = point < 0x20 || point == 0x7F || DrivesTheTerminal(point);
        if (length == 0 || control) {
            safe += kReplacement;
        } else {
            safe.append(text, at, length);
        }
        // A control of several bytes is passed over whole and leaves one mark, while bad bytes
        // leave one each.
        at += length == 0 ? 1 : length;
    }
    return safe;
}

}  // namespace vz::heatmap

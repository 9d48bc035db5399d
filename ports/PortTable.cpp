#include "PortTable.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace {

constexpr size_t kColumns = 5;
using Row = std::array<std::string, kColumns>;

const Row kHeader = {"PATH", "VID:PID", "MANUFACTURER", "PRODUCT", "SERIAL"};
constexpr const char* kGap = "  ";
constexpr const char* kAbsent = "-";

std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The length of the well-formed UTF-8 sequence at text[at] and its code point; 0 where none
// starts (a stray byte, an overlong form, a surrogate, a code point above U+10FFFF).
size_t SequenceAt(const std::string& text, size_t at, char32_t& point) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned lead = byte(0);
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xC2 ? 0
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                          : lead < 0xF5 ? 4
                                        : 0;
    if (length == 0 || at + length > text.size()) return 0;
    point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point >= smallest[length] && point <= 0x10FFFF && !surrogate ? length : 0;
}

// C0 and C1 controls, DEL, and the bidirectional overrides and isolates.
bool DrivesTheTerminal(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

// What a device named itself, escaped so that it can never drive the terminal: "\x1b" for a
// control of one byte or a byte outside valid UTF-8, "\u009b" for a longer one.
std::string Shown(const std::string& text) {
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const size_t length = SequenceAt(text, at, point);
        if (length == 0) {
            shown += Hex("\\x%02x", static_cast<unsigned char>(text[at]));
        } else if (DrivesTheTerminal(point)) {
            shown += Hex(length == 1 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(point));
        } else {
            shown.append(text, at, length);
        }
        at += length == 0 ? 1 : length;
    }
    return shown;
}

std::string OrAbsent(const std::string& text) {
    return text.empty() ? kAbsent : Shown(text);
}

Row RowOf(const vz::Tavrel::PortInfo& port) {
    const std::string ids =
        port.vendorId.empty() ? std::string() : port.vendorId + ":" + port.productId;
    return {Shown(port.path), OrAbsent(ids), OrAbsent(port.manufacturer), OrAbsent(port.product),
            OrAbsent(port.serialNumber)};
}

// Characters of UTF-8 text: every byte but the continuation bytes.
size_t WidthOf(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

std::string LineOf(const Row& row, const std::array<size_t, kColumns>& widths) {
    std::string line;
    for (size_t column = 0; column < kColumns; ++column) {
        line += row[column];
        if (column + 1 < kColumns) {
            line.append(widths[column] - WidthOf(row[column]), ' ');
            line += kGap;
        }
    }
    return line + "\n";
}

}  // namespace

std::string FormatPortTable(const std::vector<vz::Tavrel::PortInfo>& ports) {
    std::vector<Row> rows{kHeader};
    std::transform(ports.begin(), ports.end(), std::back_inserter(rows), RowOf);
    std::array<size_t, kColumns> widths{};
    for (const Row& row : rows) {
        for (size_t column = 0; column < kColumns; ++column) {
            widths[column] = std::max(widths[column], WidthOf(row[column]));
        }
    }
    std::string table;
    for (const Row& row : rows) {
        table += LineOf(row, widths);
    }
    return table;
}

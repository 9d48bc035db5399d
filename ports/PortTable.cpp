/*
 * Builds the whole table as one string. Each port becomes a row of five texts already made fit to
 * show, one pass over the rows finds the widest cell of each column, and a second pads and joins
 * them. The header is a row like the others, so it counts towards the widths and appears even when
 * there are no ports.
 */
#include "ports/PortTable.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include "util/ShownText.hpp"

namespace vz::heatmap {

namespace {

constexpr size_t kColumns = 5;
using Row = std::array<std::string, kColumns>;

const Row kHeader = {"PATH", "VID:PID", "MANUFACTURER", "PRODUCT", "SERIAL"};
constexpr const char* kGap = "  ";
constexpr const char* kAbsent = "-";

std::string OrAbsent(const std::string& text) {
    return text.empty() ? kAbsent : Shown(text);
}

Row RowOf(const vz::Tavrel::PortInfo& port) {
    // Both ids depend on the vendor id: when it is empty the product id is not shown either.
    const std::string ids =
        port.vendorId.empty() ? std::string() : port.vendorId + ":" + port.productId;
    return {Shown(port.path), OrAbsent(ids), OrAbsent(port.manufacturer), OrAbsent(port.product),
            OrAbsent(port.serialNumber)};
}

// Characters of UTF-8 text: every byte but the continuation bytes.
size_t WidthOf(const std::string& text) {
    // "é" is the bytes C3 A9; A9 masked with C0 gives 80 and is skipped, so the width is 1.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

std::string LineOf(const Row& row, const std::array<size_t, kColumns>& widths) {
    std::string line;
    for (size_t column = 0; column < kColumns; ++column) {
        line += row[column];
        if (column + 1 < kColumns) {
            // widths holds the maximum over all rows, this one included, so the unsigned
            // subtraction cannot wrap.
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

}  // namespace vz::heatmap

/*
 * Turns frames into comma-separated lines and leaves the target, the due header and a cut-off last
 * line to CsvLines. The header takes its columns from the frame at hand when it is due, including
 * whether that frame carries a detection and a door.
 */
#include "viewer/keep/CsvOutput.hpp"

#include <charconv>
#include <cmath>

#include "util/NumberText.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

constexpr int kCsvTimeDigits = 3;

}  // namespace

CsvOutput::CsvOutput(std::ostream& out, std::string name) : lines_(out, std::move(name)) {}

CsvOutput::CsvOutput(const std::string& path) : lines_(path) {}

void CsvOutput::Write(const Frame& frame) {
    line_.clear();
    if (lines_.HeaderDue()) {
        const bool door = frame.detection && frame.detection->door;
        line_ += CsvHeader(frame.grid, frame.detection.has_value(), door) + "\n";
    }
    AppendCsvLine(line_, frame);
    line_ += '\n';
    // Header and line go out in one call. CsvLines clears its header flag only after the text is
    // written, so a Write that throws leaves the header due.
    lines_.Write(line_);
}

std::string CsvHeader(const Grid& grid, bool people, bool door) {
    std::string header = "time";
    for (size_t row = 0; row < grid.rows; ++row) {
        for (size_t column = 0; column < grid.columns; ++column)
            header += ",r" + std::to_string(row) + "c" + std::to_string(column);
    }
    if (people) header += ",people,occupied";
    if (people && door) header += ",entered,left";
    return header;
}

void AppendCsvLine(std::string& line, const Frame& frame) {
    AppendIsoTime(line, frame.time, kCsvTimeDigits);
    for (float reading : frame.grid.cells) {
        line += ',';
        if (!std::isnan(reading)) AppendShortest(line, reading);
    }
    // Same order as the names in CsvHeader: 2 people, occupied, 5 entered and 3 left add
    // ",2,1,5,3".
    if (frame.detection) {
        line += ',' + std::to_string(frame.detection->people);
        line += frame.detection->occupied ? ",1" : ",0";
        if (const auto& door = frame.detection->door) {
            line += ',' + std::to_string(door->entered) + ',' + std::to_string(door->left);
        }
    }
}

}  // namespace vz::heatmap

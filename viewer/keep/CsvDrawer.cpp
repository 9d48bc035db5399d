/*
 * Writes each frame as a line of comma-separated text to a stream the caller owns or to a file
 * opened for appending. Both constructors set out_, so Draw runs the same path for either target.
 * Draw builds the text in line_, puts the header before the first line when one is due, and throws
 * once the stream has failed.
 */
#include "viewer/keep/CsvDrawer.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

constexpr int kCsvTimeDigits = 3;

// A stat that fails for whatever reason counts as new, so the header is then due; a file that
// cannot be used is reported by the open in the constructor.
bool IsNewOrEmpty(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) != 0 || info.st_size == 0;
}

}  // namespace

CsvDrawer::CsvDrawer(std::ostream& out, std::string name)
    : out_(&out), name_(std::move(name)), headerDue_(true) {}

CsvDrawer::CsvDrawer(const std::string& path)
    : out_(&file_), name_(path), headerDue_(IsNewOrEmpty(path)) {
    file_.open(path, std::ios::binary | std::ios::app);
    if (!file_) {
        throw std::runtime_error("cannot write the numbers to " + path + ": " +
                                 std::strerror(errno));
    }
}

void CsvDrawer::Draw(const Frame& frame) {
    line_.clear();
    if (headerDue_) {
        line_ = CsvHeader(frame.grid) + "\n";
        headerDue_ = false;
    }
    AppendCsvLine(line_, frame);
    line_ += '\n';
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
    // Flushing for each frame hands the line on at once and lets the check below see a failed
    // write now, not at a later frame.
    out_->flush();
    if (!*out_) throw std::runtime_error("writing the numbers to " + name_ + " failed");
}

// Row by row, so a grid of 2 rows and 2 columns gives "time,r0c0,r0c1,r1c0,r1c1". AppendCsvLine
// walks cells in storage order, so the names fit only while cells is stored row by row.
std::string CsvHeader(const Grid& grid) {
    std::string header = "time";
    for (size_t row = 0; row < grid.rows; ++row) {
        for (size_t column = 0; column < grid.columns; ++column)
            header += ",r" + std::to_string(row) + "c" + std::to_string(column);
    }
    return header;
}

void AppendCsvLine(std::string& line, const Frame& frame) {
    AppendIsoTime(line, frame.time, kCsvTimeDigits);
    char number[32];
    for (float reading : frame.grid.cells) {
        line += ',';
        // The comma is already written, so a NaN keeps its column: 21.5, NaN, 22 become
        // ",21.5,,22".
        if (std::isnan(reading)) continue;
        const auto result = std::to_chars(number, number + sizeof number, reading);
        line.append(number, result.ptr);
    }
}

}  // namespace vz::heatmap

#pragma once

#include <fstream>
#include <ostream>
#include <string>

#include "viewer/loop/FrameDrawer.hpp"

namespace vz::heatmap {

// The numbers of each frame as one line of comma-separated values: the time its reply was
// complete (ISO 8601, UTC, milliseconds), then the readings of its grid as drawn, each in the
// shortest text that reads back as the same float; a cell without a reading is empty.
class CsvDrawer : public FrameDrawer {
public:
    // To out (which stays the caller's), the header first.
    CsvDrawer(std::ostream& out, std::string name);
    // Appended to the file at path, made if missing; the header only when it is new or empty.
    // Throws std::runtime_error naming the file when it cannot be opened.
    explicit CsvDrawer(const std::string& path);
    void Draw(const Frame& frame) override;

private:
    std::ofstream file_;
    std::ostream* out_;
    std::string name_;
    bool headerDue_;
    std::string line_;  // reused from frame to frame
};

// "time,r0c0,r0c1,...": the cells of grid by row and column, counted from 0.
std::string CsvHeader(const Grid& grid);

// Appends the line of frame (without its line end) to line.
void AppendCsvLine(std::string& line, const Frame& frame);

}  // namespace vz::heatmap

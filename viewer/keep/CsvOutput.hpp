#pragma once

#include <ostream>
#include <string>

#include "viewer/keep/CsvLines.hpp"
#include "viewer/loop/FrameOutput.hpp"

namespace vz::heatmap {

// The numbers of each frame as one line of comma-separated values: the time its reply was
// complete (ISO 8601, UTC, milliseconds), then the readings of its grid as drawn, each in the
// shortest text that reads back as the same float; a cell without a reading is empty. Frames
// that carry what the detector found (--detect) end with the number of people and occupied
// (1 or 0).
class CsvOutput : public FrameOutput {
public:
    // To out (which stays the caller's), the header first.
    CsvOutput(std::ostream& out, std::string name);
    // Appended to the file at path, made if missing; the header only when it is new or empty,
    // and a line feed first when its last line was cut off (a full disk). Throws
    // std::runtime_error naming the file and the reason when it cannot be opened.
    explicit CsvOutput(const std::string& path);
    // Throws std::runtime_error naming the output (and for a file the reason) when the line
    // cannot be written.
    void Write(const Frame& frame) override;

private:
    CsvLines lines_;
    std::string line_;  // reused from frame to frame
};

// "time,r0c0,r0c1,...": the cells of grid by row and column, counted from 0; with people
// (frames with the detector's findings), ",people,occupied" after them, and with door (the
// detector watches a door) ",entered,left" after those.
std::string CsvHeader(const Grid& grid, bool people = false, bool door = false);

// Appends the line of frame (without its line end) to line.
void AppendCsvLine(std::string& line, const Frame& frame);

}  // namespace vz::heatmap

#pragma once

#include <ostream>
#include <string>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// Where lines of numbers go: a stream, or a file appended to. Knows whether a header is due
// and mends a last line that an earlier run left cut off (a full disk).
class CsvLines {
public:
    // To out (which stays the caller's), the header first.
    CsvLines(std::ostream& out, std::string name);
    // Appended to the file at path, made if missing; the header only when it is new or empty,
    // and a line feed first when its last line was cut off. Throws std::runtime_error naming
    // the file and the reason when it cannot be opened.
    explicit CsvLines(const std::string& path);

    bool HeaderDue() const { return headerDue_; }
    // Writes text (whole lines, the header among them when it was due). Throws
    // std::runtime_error naming the output (and for a file the reason) when it cannot.
    void Write(const std::string& text);

private:
    void WriteWholeText(const std::string& text);

    UniqueFd file_;
    std::ostream* out_ = nullptr;  // when the numbers go to a stream instead
    std::string name_;
    bool headerDue_ = true;
    bool lineEndDue_ = false;  // the file's last line is cut off
};

}  // namespace vz::heatmap

#pragma once

#include <ostream>
#include <string>

#include "fleet/FleetOutput.hpp"
#include "viewer/keep/CsvLines.hpp"

namespace vz::heatmap {

// Every frame taken of any sensor as a line of comma-separated values:
//   time,sensor,r0c0,...,r23c31,people,occupied
// the time the frame's publisher gives, the sensor's name (quoted as RFC 4180 does when it
// holds a comma, a quote or a line end), its 768 readings as drawn (a turned sensor's in its
// 32 rows of 24), then the people and 1 or 0, empty where the publisher counts none.
class FleetCsv : public FleetOutput {
public:
    // To out (which stays the caller's), the header first.
    FleetCsv(std::ostream& out, std::string name);
    // Appended to the file at path, made if missing; the header only when it is new or empty,
    // and a line feed first when its last line was cut off. Throws std::runtime_error naming the
    // file and the reason when it cannot be opened.
    explicit FleetCsv(const std::string& path);
    void Show(const Fleet& fleet, const FleetSensor& sensor) override;

private:
    CsvLines lines_;
    std::string line_;  // reused from frame to frame
};

// "time,sensor,r0c0,...,r23c31,people,occupied".
std::string FleetCsvHeader();
// The sensor's name as a field of a line.
std::string CsvField(const std::string& text);

}  // namespace vz::heatmap

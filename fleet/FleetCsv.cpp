/*
 * Writes each frame as a CSV line by taking the single-sensor format and inserting a sensor column
 * after the time. Header and line are built in one string and written together.
 */
#include "fleet/FleetCsv.hpp"

#include "viewer/keep/CsvOutput.hpp"

namespace vz::heatmap {

std::string FleetCsvHeader() {
    std::string header = CsvHeader(Grid{}, true);
    return header.insert(header.find(','), ",sensor");
}

// Inner quotes are doubled: a"b becomes "a""b", while a plain name stays as it is.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

FleetCsv::FleetCsv(std::ostream& out, std::string name) : lines_(out, std::move(name)) {}

FleetCsv::FleetCsv(const std::string& path) : lines_(path) {}

void FleetCsv::Show(const Fleet&, const FleetSensor& sensor) {
    line_.clear();
    if (lines_.HeaderDue()) line_ = FleetCsvHeader() + "\n";
    // The header has commas too, so the search for the time's comma must begin where the frame's
    // own line does.
    const size_t start = line_.size();
    AppendCsvLine(line_, *sensor.frame);
    // The sensor after the time, which holds no comma.
    line_.insert(line_.find(',', start), "," + CsvField(sensor.name));
    if (!sensor.frame->detection) line_ += ",,";
    line_ += '\n';
    lines_.Write(line_);
}

}  // namespace vz::heatmap

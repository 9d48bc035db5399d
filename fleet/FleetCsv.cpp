#include "fleet/FleetCsv.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/WriteWhole.hpp"
#include "viewer/keep/CsvOutput.hpp"

namespace vz::heatmap {

std::string FleetCsvHeader() {
    std::string header = CsvHeader(Grid{}, true);
    return header.insert(header.find(','), ",sensor");
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

FleetCsv::FleetCsv(std::ostream& out, std::string name) : out_(&out), name_(std::move(name)) {}

FleetCsv::FleetCsv(const std::string& path)
    : file_(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644)),
      name_(path) {
    struct stat info {};
    if (!file_ || fstat(file_.get(), &info) != 0) {
        throw std::runtime_error("cannot write the numbers to " + path + ": " +
                                 std::strerror(errno));
    }
    headerDue_ = info.st_size == 0;
}

void FleetCsv::Show(const Fleet&, const FleetSensor& sensor) {
    line_.clear();
    if (headerDue_) line_ = FleetCsvHeader() + "\n";
    const size_t start = line_.size();
    AppendCsvLine(line_, *sensor.frame);
    // The sensor after the time, which holds no comma.
    line_.insert(line_.find(',', start), "," + CsvField(sensor.name));
    if (!sensor.frame->detection) line_ += ",,";
    line_ += '\n';
    Write();
    headerDue_ = false;
}

void FleetCsv::Write() {
    if (out_ == nullptr) {
        if (!WriteWhole(file_.get(), line_)) {
            throw std::runtime_error("writing the numbers to " + name_ +
                                     " failed: " + std::strerror(errno));
        }
        return;
    }
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
    out_->flush();
    if (!*out_) throw std::runtime_error("writing the numbers to " + name_ + " failed");
}

}  // namespace vz::heatmap

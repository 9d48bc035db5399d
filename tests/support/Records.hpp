#pragma once

#include <string>
#include <vector>

#include "viewer/keep/RecordingReader.hpp"

namespace testing_support {

// Every record of the recording at path, read with the program's own reader.
inline std::vector<vz::heatmap::Record> ReadRecords(const std::string& path) {
    vz::heatmap::RecordingReader reader(path);
    std::vector<vz::heatmap::Record> records;
    for (vz::heatmap::Record record; reader.Next(record);)
        records.push_back(record);
    return records;
}

}  // namespace testing_support

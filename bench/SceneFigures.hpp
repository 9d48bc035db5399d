#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "detect/DetectSettings.hpp"

namespace vz::heatmap {

// How the detector did on one recorded scene against its true counts.
struct SceneFigures {
    std::string name;
    size_t frames = 0;
    double seconds = 0;        // from the first frame to the last
    size_t exact = 0;          // frames whose count was the true one
    size_t occupiedRight = 0;  // frames whose occupied was (true count > 0)
    bool empty = true;         // nobody in view in any frame
    // Times occupied came on while nobody was there, after the seeding; the longest of them.
    size_t falsePresences = 0;
    double longestFalseSeconds = 0;
    std::vector<double> entryDelays;  // seconds from the room's first person to occupied
    double longestExitSeconds = 0;    // from the last person's leaving to not occupied
    double detectorSeconds = 0;       // spent in the detector over all frames
};

// Replays the recording path.rec through a detector with these settings and compares each
// frame with path.truth; with show, prints each frame whose count is wrong. Throws
// std::runtime_error naming the file that cannot be read.
SceneFigures MeasureScene(const std::string& path, const DetectSettings& settings, bool show);

// The figures as a table, one line per scene and one over all.
std::string FiguresTable(const std::vector<SceneFigures>& scenes);

}  // namespace vz::heatmap

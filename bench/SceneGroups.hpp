#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/SceneFigures.hpp"

namespace vz::heatmap {

// One scene the detector is measured on, with any settings.
struct SceneToMeasure {
    std::string name;
    std::function<SceneFigures(const DetectSettings&, bool show)> measure;
};

// Scenes measured together, with one line over all of them.
struct SceneGroup {
    std::string title;
    std::vector<SceneToMeasure> scenes;
};

// The recorded scenes of dir (tests/data), the scenes of each file of real paths (each sequence
// once round, at 4 frames a second, started occupied as it was recorded), and the door scene
// at 4 and 1 frames a second. Throws std::runtime_error naming a file that cannot be read.
std::vector<SceneGroup> SceneGroups(const std::string& dir, const std::vector<std::string>& paths);

std::vector<SceneFigures> MeasureGroup(const SceneGroup& group, const DetectSettings& settings,
                                       bool show);

}  // namespace vz::heatmap

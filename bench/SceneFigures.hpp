#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "detect/DetectSettings.hpp"
#include "sim/PeoplePlan.hpp"
#include "viewer/frame/Grid.hpp"

namespace vz::heatmap {

// How the detector did on one scene against its true counts.
struct SceneFigures {
    std::string name;
    size_t frames = 0;
    double seconds = 0;         // from the first frame to the last
    size_t exact = 0;           // frames whose count was the true one
    size_t occupiedRight = 0;   // frames whose occupied was (true count > 0)
    size_t absoluteErrors = 0;  // |count - true count| over all frames
    bool empty = true;          // nobody in view in any frame
    // Times occupied came on while nobody was there, after the first seconds; the longest.
    size_t falsePresences = 0;
    double longestFalseSeconds = 0;
    std::vector<double> entryDelays;  // seconds from the room's first person to occupied
    double longestExitSeconds = 0;    // from the last person's leaving to not occupied
    double detectorSeconds = 0;       // spent in the detector over all frames
    // Scenes with a door: the totals at the end (found, true) and the most they were off.
    bool door = false;
    size_t entered = 0, trueEntered = 0, left = 0, trueLeft = 0;
    size_t mostDoorOff = 0;
};

// One frame of a scene and what was truly there.
struct TrueFrame {
    Grid grid;
    std::chrono::system_clock::time_point time;
    size_t people = 0, entered = 0, left = 0;
};
// Gives the next frame; false at the end of the scene.
using TrueFrames = std::function<bool(TrueFrame&)>;

// Runs the frames through a detector with these settings and compares each with its truth;
// with show, prints each frame whose count is wrong.
SceneFigures MeasureFrames(const std::string& name, const TrueFrames& frames,
                           const DetectSettings& settings, bool show);
// The recording path.rec with its true counts path.truth. Throws std::runtime_error naming
// the file that cannot be read.
SceneFigures MeasureScene(const std::string& path, const DetectSettings& settings, bool show);
// A plan's scene made on the spot at fps frames a second for this long.
SceneFigures MeasurePlan(const std::string& name, const PeoplePlan& plan, double fps,
                         double seconds, const DetectSettings& settings, bool show);

// The figures as a table, one line per scene and one over all.
std::string FiguresTable(const std::vector<SceneFigures>& scenes);

}  // namespace vz::heatmap

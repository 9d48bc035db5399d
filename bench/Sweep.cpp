/*
 * Tries the detector's parameters one at a time and tabulates how each value does. SweepTable
 * walks the list from Parameters, applies one value to fresh default settings, measures each group
 * with them and adds one set of figures per group to the row. Every row runs all the scenes anew,
 * so the time taken grows with the number of values times the number of scenes.
 */
#include "bench/Sweep.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/SceneFigures.hpp"
#include "bench/SceneGroups.hpp"

namespace vz::heatmap {

namespace {

// One row is made per value. The setter takes a double whatever the field's type and converts it,
// so one list can hold floats, counts and seconds.
struct Parameter {
    const char* name;
    std::vector<double> values;
    std::function<void(DetectSettings&, double)> set;
};

// To sweep another parameter, add an entry here; the table needs no other change. Values for
// fields set through size_t must be whole and not negative, as the conversion drops any fraction.
std::vector<Parameter> Parameters() {
    return {
        {"margin", {1.0, 1.5, 2.0, 3.0}, [](DetectSettings& s, double v) { s.margin = float(v); }},
        {"minCells", {2, 4, 6, 8}, [](DetectSettings& s, double v) { s.minCells = size_t(v); }},
        {"splitDip", {0.5, 2, 4, 6}, [](DetectSettings& s, double v) { s.splitDip = float(v); }},
        {"persistFrames",
         {1, 2, 3, 4},
         [](DetectSettings& s, double v) { s.persistFrames = size_t(v); }},
        {"missFrames", {0, 1, 2, 4}, [](DetectSettings& s, double v) { s.missFrames = size_t(v); }},
        {"walkCellsPerSecond",
         {0, 2, 4, 8},
         [](DetectSettings& s, double v) { s.walkCellsPerSecond = float(v); }},
        {"matchCellsPerDegree",
         {0, 0.5, 2},
         [](DetectSettings& s, double v) { s.matchCellsPerDegree = float(v); }},
        {"moveCells",
         {0, 0.5, 1, 2, 4},
         [](DetectSettings& s, double v) { s.moveCells = float(v); }},
        {"stirCells",
         {0.1, 0.15, 0.3, 0.5},
         [](DetectSettings& s, double v) { s.stirCells = float(v); }},
        {"seatSeconds", {1, 3, 5, 10}, [](DetectSettings& s, double v) { s.seatSeconds = v; }},
        {"stillSeconds", {60, 120, 300}, [](DetectSettings& s, double v) { s.stillSeconds = v; }},
        {"personPeak", {2, 3, 4, 5}, [](DetectSettings& s, double v) { s.personPeak = float(v); }},
        {"roundTop",
         {0.5, 1, 1.5, 2, 3},
         [](DetectSettings& s, double v) { s.roundTop = float(v); }},
        {"splitCells", {1, 2, 4}, [](DetectSettings& s, double v) { s.splitCells = size_t(v); }},
        {"roomShare",
         {0.1, 0.25, 0.5},
         [](DetectSettings& s, double v) { s.roomShare = float(v); }},
        {"occupiedHoldSeconds",
         {0, 0.5, 1, 2},
         [](DetectSettings& s, double v) { s.occupiedHoldSeconds = v; }},
    };
}

// The exact share and the mean error over one group's scenes, and the most a door was off.
std::string GroupFigures(const std::vector<SceneFigures>& figures) {
    // Sums over frames before dividing, so a long scene weighs more than a short one: 90 exact of
    // 100 and 300 of 400 give 390 / 500 = 78.0 %, not the 82.5 % that averaging the two shares
    // would. False presences are added over all the scenes, occupied ones too, but the door's
    // error is the worst of any scene, not a sum.
    size_t frames = 0, exact = 0, errors = 0, doorOff = 0, falsePresences = 0;
    for (const SceneFigures& f : figures) {
        frames += f.frames, exact += f.exact, errors += f.absoluteErrors;
        falsePresences += f.falsePresences;
        doorOff = std::max(doorOff, f.mostDoorOff);
    }
    char text[96];
    std::snprintf(text, sizeof text, "  %5.1f %% %5.3f %zu %zu", 100.0 * exact / frames,
                  double(errors) / double(frames), falsePresences, doorOff);
    return text;
}

}  // namespace

std::string SweepTable(const std::vector<SceneGroup>& groups) {
    std::string table = "each group: exact, mean error, false presences, most a door was off\n";
    // The titles come in the same order as the sets of figures in each row, which carry no heading
    // of their own.
    for (const SceneGroup& group : groups)
        table += "  " + group.title + "\n";
    for (const Parameter& parameter : Parameters()) {
        for (double value : parameter.values) {
            // Made anew for each value, so that nothing set for an earlier row carries over and
            // the other parameters stay at their defaults.
            DetectSettings settings;
            parameter.set(settings, value);
            char name[64];
            std::snprintf(name, sizeof name, "%-20s %6g", parameter.name, value);
            table += name;
            for (const SceneGroup& group : groups)
                table += GroupFigures(MeasureGroup(group, settings, false));
            table += "\n";
        }
    }
    return table;
}

}  // namespace vz::heatmap

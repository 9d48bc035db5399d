#include "bench/Sweep.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/SceneFigures.hpp"
#include "bench/SceneGroups.hpp"

namespace vz::heatmap {

namespace {

struct Parameter {
    const char* name;
    std::vector<double> values;
    std::function<void(DetectSettings&, double)> set;
};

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
        {"seatSeconds", {5, 10, 20}, [](DetectSettings& s, double v) { s.seatSeconds = v; }},
        {"occupiedHoldSeconds",
         {0, 0.5, 1, 2},
         [](DetectSettings& s, double v) { s.occupiedHoldSeconds = v; }},
    };
}

std::string Line(const char* name, double value, const std::vector<SceneFigures>& figures) {
    size_t frames = 0, exact = 0, occupied = 0, falsePresences = 0;
    double entry = 0, exit = 0;
    for (const SceneFigures& f : figures) {
        frames += f.frames, exact += f.exact, occupied += f.occupiedRight;
        falsePresences += f.falsePresences;
        for (double delay : f.entryDelays)
            entry = std::max(entry, delay);
        exit = std::max(exit, f.longestExitSeconds);
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "  %-20s %6g  exact %5.1f %%  occupied %5.1f %%  false presences %2zu  "
                  "entry within %.2f s  vacant within %.2f s\n",
                  name, value, 100.0 * exact / frames, 100.0 * occupied / frames, falsePresences,
                  entry, exit);
    return line;
}

}  // namespace

std::string SweepTable(const std::vector<SceneGroup>& groups) {
    std::string table;
    for (const Parameter& parameter : Parameters()) {
        for (double value : parameter.values) {
            DetectSettings settings;
            parameter.set(settings, value);
            std::vector<SceneFigures> figures;
            for (const SceneGroup& group : groups) {
                for (SceneFigures& f : MeasureGroup(group, settings, false))
                    figures.push_back(std::move(f));
            }
            table += Line(parameter.name, value, figures);
        }
    }
    return table;
}

}  // namespace vz::heatmap

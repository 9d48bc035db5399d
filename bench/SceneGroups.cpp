/*
 * Builds the lists of scenes the detector is measured on and runs them. Each scene is a name and a
 * function that takes settings, so one list can be measured again and again with different ones.
 * Recordings are opened at each measuring, while the files of paths are read and made into plans
 * when the list is built. MeasureGroup returns its figures in the order of the scenes.
 */
#include "bench/SceneGroups.hpp"

#include "sim/Paths.hpp"
#include "sim/PathsPlan.hpp"

namespace vz::heatmap {

namespace {

constexpr double kPathsFps = 4;

SceneGroup Recorded(const std::string& dir) {
    SceneGroup group{"today's scenes (" + dir + ")", {}};
    for (const char* name :
         {"people-0", "people-1", "people-2", "people-3", "people-4", "sitting"}) {
        const std::string path = dir + "/" + name;
        // The path is copied into the function, which runs long after this loop's variables are
        // gone.
        group.scenes.push_back({name, [path](const DetectSettings& settings, bool show) {
                                    return MeasureScene(path, settings, show);
                                }});
    }
    return group;
}

SceneGroup FromPaths(const std::string& file) {
    SceneGroup group{"real paths, made-up room (" + file + ")", {}};
    for (const PathsSequence& sequence : ReadPaths(file)) {
        const PeoplePlan plan = PlanFromPaths(sequence);
        // The function owns copies of the plan and name, since the sequences last only as long as
        // the loop.
        group.scenes.push_back(
            {sequence.name,
             [plan, name = sequence.name](const DetectSettings& settings, bool show) {
                 return MeasurePlan(name, plan, kPathsFps, plan.cycleSeconds, settings, show);
             }});
    }
    return group;
}

SceneGroup Doors() {
    SceneGroup group{"the door scene (a door in the top edge)", {}};
    for (const double fps : {4.0, 1.0}) {
        const std::string name = "door " + std::to_string(int(fps)) + " fps";
        // Takes the settings by value, so that setting the door's edge leaves the caller's, and
        // the other scenes', as they were. The 115 s make 460 frames at 4 a second and 115 at 1.
        group.scenes.push_back({name, [fps, name](DetectSettings settings, bool show) {
                                    settings.door = DoorEdge::TOP;
                                    return MeasurePlan(name, DoorPlan(), fps, 115, settings, show);
                                }});
    }
    return group;
}

}  // namespace

std::vector<SceneGroup> SceneGroups(const std::string& dir, const std::vector<std::string>& paths) {
    std::vector<SceneGroup> groups{Recorded(dir)};
    for (const std::string& file : paths)
        groups.push_back(FromPaths(file));
    groups.push_back(Doors());
    return groups;
}

std::vector<SceneFigures> MeasureGroup(const SceneGroup& group, const DetectSettings& settings,
                                       bool show) {
    std::vector<SceneFigures> figures;
    for (const SceneToMeasure& scene : group.scenes)
        figures.push_back(scene.measure(settings, show));
    return figures;
}

}  // namespace vz::heatmap

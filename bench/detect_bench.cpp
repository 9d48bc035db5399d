// detect-bench DIR [PATHS...]: the detector's figures on the recorded scenes DIR/NAME.rec with
// their true counts DIR/NAME.truth (tests/data; scene-recorder makes them), on the scenes made
// from each sequence of the files of real paths given, and on the door scene. --show lists the
// frames whose count is wrong; --sweep measures the parameters at values around their
// defaults (on what is given: tune on the training paths only).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/SceneFigures.hpp"
#include "bench/SceneGroups.hpp"
#include "bench/Sweep.hpp"

using namespace vz::heatmap;

int main(int argc, char** argv) {
    std::vector<std::string> files;
    bool show = false, sweep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--show")
            show = true;
        else if (arg == "--sweep")
            sweep = true;
        else
            files.push_back(arg);
    }
    if (files.empty() || (show && sweep)) {
        std::fprintf(stderr, "usage: detect-bench DIR [PATHS.json...] [--show | --sweep]\n");
        return 2;
    }
    try {
        const std::vector<SceneGroup> groups =
            SceneGroups(files.front(), std::vector<std::string>(files.begin() + 1, files.end()));
        if (sweep) {
            std::fputs(SweepTable(groups).c_str(), stdout);
            return 0;
        }
        for (const SceneGroup& group : groups) {
            std::printf("== %s\n", group.title.c_str());
            std::fputs(FiguresTable(MeasureGroup(group, DetectSettings{}, show)).c_str(), stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "detect-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

// detect-bench DIR: the detector's figures on the recorded scenes DIR/NAME.rec with their true
// counts DIR/NAME.truth (tests/data; scene-recorder makes them). --show lists the frames
// whose count is wrong; --sweep measures the parameters at values around their defaults.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/SceneFigures.hpp"
#include "bench/Sweep.hpp"

using namespace vz::heatmap;

int main(int argc, char** argv) {
    const std::string option = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 || (argc == 3 && option != "--show" && option != "--sweep")) {
        std::fprintf(stderr, "usage: detect-bench DIR [--show | --sweep]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<std::string> scenes = {"people-0", "people-1", "people-2",
                                             "people-3", "people-4", "sitting"};
    try {
        if (option == "--sweep") {
            std::fputs(SweepTable(dir, scenes).c_str(), stdout);
            return 0;
        }
        std::vector<SceneFigures> figures;
        for (const std::string& name : scenes)
            figures.push_back(MeasureScene(dir + "/" + name, DetectSettings{}, option == "--show"));
        std::fputs(FiguresTable(figures).c_str(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "detect-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}

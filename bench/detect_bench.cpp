// detect-bench DIR: the detector's figures on the recorded scenes DIR/NAME.rec with their true
// counts DIR/NAME.truth (tests/data; scene-recorder makes them). --show lists the frames
// whose count is wrong.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/SceneFigures.hpp"

using namespace vz::heatmap;

int main(int argc, char** argv) {
    const bool show = argc == 3 && std::string(argv[2]) == "--show";
    if (argc != 2 && !show) {
        std::fprintf(stderr, "usage: detect-bench DIR [--show]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<SceneFigures> figures;
    try {
        for (const char* name :
             {"people-0", "people-1", "people-2", "people-3", "people-4", "sitting"})
            figures.push_back(MeasureScene(dir + "/" + name, DetectSettings{}, show));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "detect-bench: %s\n", e.what());
        return 1;
    }
    std::fputs(FiguresTable(figures).c_str(), stdout);
    return 0;
}

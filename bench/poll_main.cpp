// heatmap-poll PATH FRAMES: heatmap's own set-up and poll loop on a device path of the caller's
// choice, stopping after FRAMES frames. For measuring the viewer against other clients.
#include <iostream>
#include <string>

#include "app/Viewer.hpp"

using namespace vz::heatmap;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: heatmap-poll PATH FRAMES\n";
        return 2;
    }
    try {
        RunViewer(argv[1], std::cout, std::stoull(argv[2]));
    } catch (const std::exception& failure) {
        std::cerr << "heatmap-poll: " << DescribeFailure(failure, argv[1]) << "\n";
        return 1;
    }
    return 0;
}

// heatmap-demo: the heat map without hardware, against a simulated sensor.
#include "app/Programs.hpp"

int main(int argc, char** argv) {
    return vz::heatmap::DemoMain(argc, argv);
}

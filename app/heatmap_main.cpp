// heatmap: a live heat map of the sensor on a serial line.
#include "app/Programs.hpp"

int main(int argc, char** argv) {
    return vz::heatmap::HeatmapMain(argc, argv);
}

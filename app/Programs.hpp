#pragma once

namespace vz::heatmap {

// The programs of the viewer, each a whole run from its command line to its exit status.
int HeatmapMain(int argc, char** argv);
int DemoMain(int argc, char** argv);

}  // namespace vz::heatmap

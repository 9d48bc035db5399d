#pragma once

#include <string>
#include <vector>

namespace vz::heatmap {

// Where real people were, frame by frame: one recorded sequence of a file of paths (a JSON
// object with "frame_seconds" and "sequences": {NAME: [[[x, y], ...], ...]}, x the column and
// y the row in the picture's pixel units, 0 to 32 and 0 to 24).
struct PathsSequence {
    std::string name;
    double frameSeconds = 0;
    // Each frame's people: their middle as row and column of the grid's cells (a pixel's
    // centre at a whole number).
    std::vector<std::vector<std::pair<double, double>>> frames;
};

// Every sequence of the file, in its order. Throws std::runtime_error naming the file and what
// is wrong with it.
std::vector<PathsSequence> ReadPaths(const std::string& file);

// FILE or FILE:SEQUENCE: the named sequence, or the file's first without a name. Throws
// std::runtime_error naming the file, or the sequence and those there are.
PathsSequence ReadPathsSequence(const std::string& fileAndSequence);

}  // namespace vz::heatmap

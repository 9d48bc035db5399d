#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace vz::heatmap {

// The true number of people in each frame of a scene, one line a frame after the header:
//   frame,people
//   1,0
//   2,1
// frame counting from 1 as heatmap does. Each line is written out at once, so that a scene
// stopped at any moment leaves the truth of every frame served.
class TruthFile {
public:
    // Makes the file (replacing one there); throws std::runtime_error naming it when it cannot.
    explicit TruthFile(const std::string& path);
    // Throws std::runtime_error naming the file when the write fails.
    void Write(uint64_t frame, size_t people);

private:
    std::string path_;
    std::ofstream out_;
};

}  // namespace vz::heatmap

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/TempBeside.hpp"

namespace vz::heatmap {

// The true number of people in each frame of a scene, one line a frame after the header:
//   frame,people
//   1,0
//   2,1
// frame counting from 1 as heatmap does; for a scene with a door, "frame,people,entered,left",
// the last two the running totals of who came in and went out through it. Each line is written out
// at once, so that a scene stopped at any moment leaves the truth of every frame served. The file
// is made beside its name and takes it with the first frame, so a scene that served none leaves
// what was there; a name that is not a plain file (a FIFO) is written into as it is.
class TruthFile {
public:
    // Makes the file; throws std::runtime_error naming it when it cannot.
    explicit TruthFile(const std::string& path, bool door = false);
    ~TruthFile();
    TruthFile(const TruthFile&) = delete;
    TruthFile& operator=(const TruthFile&) = delete;
    // Throws std::runtime_error naming the file when the write fails.
    void Write(uint64_t frame, size_t people);
    void Write(uint64_t frame, size_t people, size_t entered, size_t left);

private:
    void WriteLine(const std::string& line);
    void Append(const std::string& text);
    [[noreturn]] void Fail(const std::string& what) const;

    std::string path_;
    TempFile file_;  // path itself once placed_, or a node written into as it is
    bool placed_ = false;
};

}  // namespace vz::heatmap

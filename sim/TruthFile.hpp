#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/TruthStream.hpp"
#include "util/TempBeside.hpp"

namespace vz::heatmap {

// The true number of people in each frame of a scene, one line a frame after the header:
//   frame,people
//   1,0
//   2,1
// frame counting from 1 as heatmap does; for a scene with a door, "frame,people,entered,left",
// the last two the running totals of who came in and went out through it. Each line is written out
// at once, so that a scene stopped at any moment leaves the truth of every frame served. The file
// is made beside its name, with the mode of the file it replaces, and takes the name with the
// first frame, so a scene that served none leaves what was there. While it is written it is
// locked, and a second simulator on the same name is refused. A name that is not a plain file (a
// FIFO, a terminal) is written into as a TruthStream.
class TruthFile {
public:
    // Makes the file; throws std::runtime_error naming it when it cannot: a file this user may
    // not write, one another simulator writes, a folder.
    explicit TruthFile(const std::string& path, bool door = false);
    ~TruthFile();
    TruthFile(const TruthFile&) = delete;
    TruthFile& operator=(const TruthFile&) = delete;
    // Throws std::runtime_error naming the file when the write fails.
    void Write(uint64_t frame, size_t people);
    void Write(uint64_t frame, size_t people, size_t entered, size_t left);

private:
    void HoldTheName();
    void WriteLine(const std::string& line);
    void Append(const std::string& text);
    [[noreturn]] void Fail(const std::string& what) const;

    std::string path_;
    std::unique_ptr<TruthStream> stream_;  // for a node that is not a plain file
    UniqueFd held_;          // the file at the name, locked, until the new one takes it
    bool madeHeld_ = false;  // it was made for the lock, empty, and goes if never replaced
    TempFile file_;          // the new file: path itself once placed_
    bool placed_ = false;
};

}  // namespace vz::heatmap

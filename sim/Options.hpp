#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace vz::heatmap {

// The simulated sensor's options. A program adds only those it offers.
struct SimOptions {
    std::optional<uint64_t> frames;
    double fps = 8;
    uint64_t bytesPerSecond = 0;
    uint64_t pieceBytes = 255;
    std::string link;
    std::optional<uint64_t> people;  // the room with people instead of the moving scene
    std::string paths;               // ...or the people of a recorded sequence, FILE[:SEQUENCE]
    bool doorScene = false;          // ...or people coming and going at a door
    std::string truth;               // where the room's true counts go
};

struct OptionSet {
    bool frames = false;
    bool link = false;
    bool line = false;    // --bytes-per-second and --piece-bytes
    bool people = false;  // --people, --paths, --door-scene and --truth
};

void AddSimOptions(CLI::App& app, SimOptions& options, OptionSet offered);

}  // namespace vz::heatmap

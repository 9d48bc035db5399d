// The detector on the real paths of ../shared/data/occupancy-paths (where they are), each
// sequence started occupied as it was recorded: the floor of what detect-bench measures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "detect/Detector.hpp"
#include "sim/Paths.hpp"
#include "sim/PathsPlan.hpp"
#include "sim/PeopleScene.hpp"

using namespace vz::heatmap;

namespace {

constexpr double kFps = 4;

// Sums over all frames of a file's sequences, so a longer sequence weighs more. errors adds up how
// many people each count is off by, not how many frames are wrong.
struct Score {
    size_t frames = 0, exact = 0, errors = 0, occupiedRight = 0;
};

// Each sequence gets a new scene and detector, so nothing learnt in one carries over to the next;
// only score does.
void Play(const PathsSequence& sequence, Score& score) {
    const PeoplePlan plan = PlanFromPaths(sequence);
    PeopleScene scene(plan, 1 / kFps);
    Detector detector{DetectSettings{}};
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50);
    for (int frame = 0; frame < int(plan.cycleSeconds * kFps); ++frame) {
        Grid grid;
        grid.cells = scene.NextFrame();
        const Detection d = detector.Next(
            grid, start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                              std::chrono::duration<double>(frame / kFps)));
        const size_t truth = scene.TrueCount();
        ++score.frames;
        score.exact += d.people == truth;
        // The counts are unsigned, so the smaller is taken from the larger: 1 counted for 3 adds 2
        // instead of wrapping.
        score.errors += d.people > truth ? d.people - truth : truth - d.people;
        score.occupiedRight += d.occupied == (truth > 0);
    }
}

class RealPaths : public ::testing::TestWithParam<const char*> {};

TEST_P(RealPaths, AreCountedWithinTheTargets) {
    if (std::string(PATHS_DIR).empty()) GTEST_SKIP() << "played in builds without a sanitizer";
    const std::string file = std::string(PATHS_DIR) + "/" + GetParam();
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no real paths at " << file;
    Score score;
    for (const PathsSequence& sequence : ReadPaths(file))
        Play(sequence, score);
    // A double, since dividing the counts as integers would give 0 for 95 of 100. Without a single
    // frame the ratios are 0 / 0, a NaN, which fails all three checks.
    const double frames = double(score.frames);
    EXPECT_GE(score.exact / frames, 0.95) << score.exact << " of " << score.frames;
    EXPECT_LE(score.errors / frames, 0.06) << score.errors << " in " << score.frames;
    EXPECT_GE(score.occupiedRight / frames, 0.99) << score.occupiedRight << " of " << score.frames;
}

INSTANTIATE_TEST_SUITE_P(
    Detector, RealPaths, ::testing::Values("paths-training.json", "paths-validation.json"),
    [](const auto& info) {
        // GoogleTest names may not hold '-' or '.', so only the word after the six characters of
        // "paths-" is kept: 8 letters for training, 10 for validation. Another file needs its own
        // length here.
        return std::string(info.param).substr(6, info.param[6] == 't' ? 8 : 10);
    });

}  // namespace

// scene-recorder DIR: writes the rooms with people as recordings heatmap replays, each with the
// true count of every frame beside it, for the detector's figures (detect-bench). The frames
// are timed as a sensor at the scene's rate would have sent them, without waiting for it.
#include <chrono>
#include <cstdio>
#include <string>

#include "sim/PeoplePlan.hpp"
#include "sim/PeopleScene.hpp"
#include "sim/Scene.hpp"
#include "sim/TruthFile.hpp"
#include "viewer/keep/RecordingWriter.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

namespace {

struct SceneToRecord {
    std::string name;
    PeoplePlan plan;
    double fps;
    double seconds;
};

// 2026-12-24T08:00:00Z, so that the recordings are the same bytes every time they are made.
constexpr std::chrono::seconds kStart{1798099200};

void RecordScene(const SceneToRecord& s, const std::string& dir) {
    PeopleScene scene(s.plan, 1.0 / s.fps);
    RecordingWriter recording(dir + "/" + s.name + ".rec", true);
    TruthFile truth(dir + "/" + s.name + ".truth");
    const auto frames = static_cast<uint64_t>(s.seconds * s.fps);
    for (uint64_t i = 0; i < frames; ++i) {
        const std::string reply = FormatReply(scene.NextFrame());
        const auto offset = std::chrono::duration<double>(static_cast<double>(i) / s.fps);
        recording.Write(reply,
                        WallTime(kStart) + std::chrono::duration_cast<WallTime::duration>(offset));
        truth.Write(i + 1, scene.TrueCount());
    }
    std::printf("%s: %llu frames at %g fps\n", s.name.c_str(),
                static_cast<unsigned long long>(frames), s.fps);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene-recorder DIR\n");
        return 2;
    }
    // An empty room long enough to see the lamp absorbed and a quiet while after; one round of
    // each crowd; a person seated for twelve minutes, at one frame a second to keep it small.
    const SceneToRecord scenes[] = {
        {"people-0", PlanForPeople(0), 4, 240}, {"people-1", PlanForPeople(1), 4, 150},
        {"people-2", PlanForPeople(2), 4, 150}, {"people-3", PlanForPeople(3), 4, 150},
        {"people-4", PlanForPeople(4), 4, 150}, {"sitting", SittingPlan(720), 1, 750}};
    try {
        for (const auto& scene : scenes)
            RecordScene(scene, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scene-recorder: %s\n", e.what());
        return 1;
    }
    return 0;
}

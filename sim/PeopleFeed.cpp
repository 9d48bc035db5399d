/*
 * Builds the function that makes one simulated reply per call, or an empty one when the options
 * ask for no scene with people. The chosen plan goes into a PeopleScene, and each call formats its
 * next frame and, if asked, records the true counts.
 */
#include "sim/PeopleFeed.hpp"

#include <memory>

#include "sim/PathsPlan.hpp"
#include "sim/PeopleScene.hpp"
#include "sim/Scene.hpp"
#include "sim/TruthFile.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

// The scene's pace where the sensor answers at once: the simulated sensor's usual one.
constexpr double kUnpacedSceneFps = 8;

std::optional<PeoplePlan> PlanOf(const SimOptions& options) {
    if (options.people) return PlanForPeople(*options.people);
    if (!options.paths.empty()) return PlanFromPaths(ReadPathsSequence(options.paths));
    if (options.doorScene) return DoorPlan();
    return std::nullopt;
}

}  // namespace

ReplyFeed PeopleFeed(const SimOptions& options) {
    std::optional<PeoplePlan> plan = PlanOf(options);
    if (!plan) return {};
    // Seconds of scene time per frame, 0.125 at 8 fps. An fps of 0 must not reach the division.
    const double period = 1.0 / (options.fps > 0 ? options.fps : kUnpacedSceneFps);
    auto scene = std::make_shared<PeopleScene>(std::move(*plan), period);
    std::shared_ptr<TruthFile> truth;
    if (!options.truth.empty())
        truth = std::make_shared<TruthFile>(options.truth, scene->HasDoor());
    // Shared, like the scene and the truth file, so that copies of the feed continue one count. It
    // is raised before each write, so the first frame is 1.
    auto frame = std::make_shared<uint64_t>(0);
    return [scene, truth, frame] {
        const std::string reply = FormatReply(scene->NextFrame());
        if (!truth) return reply;
        if (scene->HasDoor())
            truth->Write(++*frame, scene->TrueCount(), scene->Entered(), scene->Left());
        else
            truth->Write(++*frame, scene->TrueCount());
        return reply;
    };
}

}  // namespace vz::heatmap

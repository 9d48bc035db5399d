#include "sim/PeopleFeed.hpp"

#include <memory>

#include "sim/PeopleScene.hpp"
#include "sim/Scene.hpp"
#include "sim/TruthFile.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

// The scene's pace where the sensor answers at once: the simulated sensor's usual one.
constexpr double kUnpacedSceneFps = 8;

}  // namespace

ReplyFeed PeopleFeed(size_t people, double fps, const std::string& truthPath) {
    const double period = 1.0 / (fps > 0 ? fps : kUnpacedSceneFps);
    auto scene = std::make_shared<PeopleScene>(PlanForPeople(people), period);
    std::shared_ptr<TruthFile> truth;
    if (!truthPath.empty()) truth = std::make_shared<TruthFile>(truthPath);
    auto frame = std::make_shared<uint64_t>(0);
    return [scene, truth, frame] {
        const std::string reply = FormatReply(scene->NextFrame());
        if (truth) truth->Write(++*frame, scene->TrueCount());
        return reply;
    };
}

}  // namespace vz::heatmap

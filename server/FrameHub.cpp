/*
 * Makes a frame's JSON and event text once and keeps the result as the latest; holders share one
 * read-only object, which stays alive for them after a newer frame replaces it.
 */
#include "server/FrameHub.hpp"

#include "viewer/keep/FrameJson.hpp"

namespace vz::heatmap {

FramePtr FrameHub::Publish(const Frame& frame) {
    auto published = std::make_shared<PublishedFrame>();
    published->grid = frame.grid;
    published->number = frame.number;
    published->json = FrameJson(frame);
    published->event = "data: " + published->json + "\n\n";
    std::lock_guard<std::mutex> lock(mutex_);
    latest_ = published;
    return published;
}

FramePtr FrameHub::Latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

}  // namespace vz::heatmap

#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/FrameHub.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// Threads that make pictures, how many orders may wait for one, and how many pictures are kept.
constexpr size_t kPictureMakers = 2;
constexpr size_t kPicturesWaiting = 8;
constexpr size_t kKeptPictures = 4;

// The /frame.png pictures. A large smoothed one costs most of a second of a core and tens of
// megabytes, so each is made at most once per frame and scale, by kPictureMakers threads of
// their own, and the last kKeptPictures are kept; orders of the same picture wait for the one
// being made, and at most kPicturesWaiting more wait at once. The memory a picture took is
// given back to the system when it is made.
class Pictures {
public:
    using Png = std::shared_ptr<const std::string>;
    using Ready = std::function<void(Png)>;  // null when it could not be made

    explicit Pictures(const PictureSettings& settings);
    ~Pictures();  // Close()
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The kept picture of frame at scale, or null.
    Png Kept(const FramePtr& frame, uint32_t scale);
    // Has the picture made; ready gets it on a maker's thread (or here, when it is kept). False,
    // and ready is never called, when too many orders wait or the pictures are closed.
    bool Order(const FramePtr& frame, uint32_t scale, Ready ready);
    // Refuses new orders, gives up the waiting ones (each ready gets null) and waits for the
    // pictures being made, which their orders still get.
    void Close();

private:
    struct Job;
    struct KeptPicture {
        FramePtr frame;
        uint32_t scale = 0;
        Png png;
    };
    Png KeptLocked(const FramePtr& frame, uint32_t scale) const;
    std::shared_ptr<Job> JobLocked(const FramePtr& frame, uint32_t scale) const;
    void RunMaker();
    Png Make(const Job& job) const;

    const PictureSettings settings_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::deque<std::shared_ptr<Job>> waiting_;
    std::deque<std::shared_ptr<Job>> making_;
    std::deque<KeptPicture> kept_;  // oldest first
    bool closed_ = false;
    std::vector<std::thread> makers_;
};

}  // namespace vz::heatmap

/*
 * Makes pictures on worker threads and shares each result among its orders. Order answers from
 * kept_, joins a job that is waiting or being made, or queues a new one; RunMaker moves a job from
 * waiting_ to making_, makes the picture and then calls the job's orders. One mutex guards the
 * three queues and closed_, and it is released while a picture is made and while callbacks run.
 */
#include "server/Pictures.hpp"

#include <malloc.h>

#include <algorithm>
#include <stdexcept>

namespace vz::heatmap {

struct Pictures::Job {
    FramePtr frame;
    uint32_t scale = 0;
    std::vector<Ready> orders;
};

Pictures::Pictures(const PictureSettings& settings) : settings_(settings) {
    for (size_t i = 0; i < kPictureMakers; ++i)
        makers_.emplace_back([this] { RunMaker(); });
}

Pictures::~Pictures() {
    Close();
}

Pictures::Png Pictures::Kept(const FramePtr& frame, uint32_t scale) {
    std::lock_guard<std::mutex> lock(mutex_);
    return KeptLocked(frame, scale);
}

Pictures::Png Pictures::KeptLocked(const FramePtr& frame, uint32_t scale) const {
    for (const KeptPicture& kept : kept_) {
        if (kept.frame == frame && kept.scale == scale) return kept.png;
    }
    return nullptr;
}

// Needs mutex_ held. Jobs in making_ count as well, so that a picture in progress is not started a
// second time.
std::shared_ptr<Pictures::Job> Pictures::JobLocked(const FramePtr& frame, uint32_t scale) const {
    const auto same = [&](const std::shared_ptr<Job>& job) {
        return job->frame == frame && job->scale == scale;
    };
    for (const auto* jobs : {&waiting_, &making_}) {
        const auto found = std::find_if(jobs->begin(), jobs->end(), same);
        if (found != jobs->end()) return *found;
    }
    return nullptr;
}

bool Pictures::Order(const FramePtr& frame, uint32_t scale, Ready ready) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_) return false;
    if (const Png kept = KeptLocked(frame, scale)) {
        // Unlocked first, so that ready may call back into this class without a deadlock.
        lock.unlock();
        ready(kept);
        return true;
    }
    if (const std::shared_ptr<Job> job = JobLocked(frame, scale)) {
        job->orders.push_back(std::move(ready));
        return true;
    }
    // Limits new jobs only: with 8 waiting, a ninth picture is refused, but an order for one of
    // the 8 has already joined it above.
    if (waiting_.size() >= kPicturesWaiting) return false;
    waiting_.push_back(std::make_shared<Job>(Job{frame, scale, {std::move(ready)}}));
    work_.notify_one();
    return true;
}

void Pictures::Close() {
    // Taking the waiting jobs out under the lock leaves the makers nothing new to start and lets
    // the callbacks run unlocked.
    std::deque<std::shared_ptr<Job>> givenUp;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return;
        closed_ = true;
        givenUp.swap(waiting_);
    }
    work_.notify_all();
    for (const auto& job : givenUp) {
        for (const Ready& ready : job->orders)
            ready(nullptr);
    }
    // A maker finishes its current job and its callbacks before it ends, so Close must not be
    // called from a ready callback on a maker's thread, which would join itself.
    for (std::thread& maker : makers_)
        maker.join();
}

void Pictures::RunMaker() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        work_.wait(lock, [this] { return closed_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // closed
        const std::shared_ptr<Job> job = waiting_.front();
        waiting_.pop_front();
        making_.push_back(job);
        lock.unlock();
        const Png png = Make(*job);
        lock.lock();
        // Leaving making_ and entering kept_ happen under one lock, so an order finds a finished
        // picture in one or the other.
        making_.erase(std::find(making_.begin(), making_.end(), job));
        // A failed picture is not kept, so a later order tries again.
        if (png) kept_.push_back({job->frame, job->scale, png});
        if (kept_.size() > kKeptPictures) kept_.pop_front();
        const std::vector<Ready> orders = std::move(job->orders);  // none join it from now on
        lock.unlock();
        for (const Ready& ready : orders)
            ready(png);
        lock.lock();
    }
}

Pictures::Png Pictures::Make(const Job& job) const {
    Png png;
    try {
        const Grid& grid = job.frame->grid;
        png = std::make_shared<const std::string>(
            EncodeFramePng(grid, PictureRange(grid, settings_), job.scale, settings_.smooth));
    } catch (const std::invalid_argument&) {
        // A grid without its cells: no picture, as for any order that cannot be met.
    }
    // The image behind a large picture is tens of megabytes, which the allocator would
    // otherwise keep for the next one.
    malloc_trim(0);
    return png;
}

}  // namespace vz::heatmap

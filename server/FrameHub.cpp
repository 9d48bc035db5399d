#include "FrameHub.hpp"

#include <algorithm>

#include "FrameJson.hpp"

namespace {

FramePtr MakePublished(const Frame& frame) {
    auto published = std::make_shared<PublishedFrame>();
    published->grid = frame.grid;
    published->number = frame.number;
    published->json = FrameJson(frame);
    published->event = "data: " + published->json + "\n\n";
    return published;
}

}  // namespace

FrameStream::~FrameStream() {
    {
        std::lock_guard<std::mutex> lock(hub_.mutex_);
        auto& streams = hub_.streams_;
        streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
    }
    hub_.left_.notify_all();
}

std::optional<std::vector<FramePtr>> FrameStream::Take(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(hub_.mutex_);
    hub_.arrived_.wait_for(lock, limit, [this] { return hub_.closed_ || !queue_.empty(); });
    if (hub_.closed_ && queue_.empty()) return std::nullopt;  // what was queued still goes out
    std::vector<FramePtr> frames(queue_.begin(), queue_.end());
    queue_.clear();
    return frames;
}

uint64_t FrameStream::Lost() const {
    std::lock_guard<std::mutex> lock(hub_.mutex_);
    return lost_;
}

void FrameHub::Offer(FrameStream& stream, const FramePtr& frame) {
    if (stream.queue_.size() == kQueuedFrames) {
        stream.queue_.pop_front();
        ++stream.lost_;
    }
    stream.queue_.push_back(frame);
}

void FrameHub::Publish(const Frame& frame) {
    const FramePtr published = MakePublished(frame);  // outside the lock: clients wait less
    {
        std::lock_guard<std::mutex> lock(mutex_);
        latest_ = published;
        for (FrameStream* stream : streams_)
            Offer(*stream, published);
    }
    arrived_.notify_all();
}

FramePtr FrameHub::Latest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_;
}

std::unique_ptr<FrameStream> FrameHub::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || streams_.size() >= kMaxStreams) return nullptr;
    std::unique_ptr<FrameStream> stream(new FrameStream(*this));
    if (latest_) stream->queue_.push_back(latest_);
    streams_.push_back(stream.get());
    return stream;
}

bool FrameHub::AwaitNoStreams(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return left_.wait_for(lock, limit, [this] { return streams_.empty(); });
}

void FrameHub::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    arrived_.notify_all();
}

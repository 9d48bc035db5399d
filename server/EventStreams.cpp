#include "server/EventStreams.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include "util/SystemError.hpp"

namespace vz::heatmap {

using Clock = std::chrono::steady_clock;
using Text = std::shared_ptr<const std::string>;

namespace {

// As many frames as a new stream's queue holds beside the retry hint, so that it is never
// dropped.
constexpr size_t kKeptFrames = kQueuedFrames - 1;

// A comment now and then when no frame comes, so that a client gone away is noticed.
constexpr std::chrono::seconds kHeartbeatInterval{15};

const Text& RetryHint() {
    static const Text hint = std::make_shared<const std::string>("retry: 1000\n\n");  // ms
    return hint;
}

const Text& Heartbeat() {
    static const Text comment = std::make_shared<const std::string>(":\n\n");
    return comment;
}

// The frame's event, sharing the frame's ownership.
Text EventOf(const FramePtr& frame) {
    return Text(frame, &frame->event);
}

}  // namespace

struct EventStreams::Client {
    Client(int socket, uint64_t first, std::string only, std::function<void(uint64_t)> whenEnded)
        : fd(socket), firstFrame(first), sensor(std::move(only)), ended(std::move(whenEnded)) {}

    void Queue(const Text& text, Clock::time_point now);
    bool Wants(const FramePtr& frame) const { return sensor.empty() || frame->sensor == sensor; }
    // Sends what it can without waiting; false when the connection has failed.
    bool Flush(Clock::time_point now);
    bool Stalled(Clock::time_point now, std::chrono::milliseconds limit) const {
        return !queue.empty() && now - progress >= limit;
    }
    void End();

    const int fd;
    const uint64_t firstFrame;  // the sequence number of the stream's first frame
    const std::string sensor;   // the only sensor whose frames it carries; empty: all
    // The writer's own.
    std::deque<Text> queue;      // what waits to go out, oldest first
    size_t sent = 0;             // bytes of the front already out
    Clock::time_point progress;  // since when what waits has waited without a byte going out
    Clock::time_point queued;    // when the last event was queued
    uint64_t lost = 0;
    bool hungUp = false;
    bool done = false;
    const std::function<void(uint64_t lost)> ended;
};

void EventStreams::Client::Queue(const Text& text, Clock::time_point now) {
    const size_t started = sent > 0 ? 1 : 0;  // a half-sent event must be finished, not dropped
    if (queue.size() - started >= kQueuedFrames) {
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(started));
        ++lost;
    }
    if (queue.empty()) progress = now;
    queue.push_back(text);
    queued = now;
}

bool EventStreams::Client::Flush(Clock::time_point now) {
    while (!queue.empty()) {
        const std::string& text = *queue.front();
        const ssize_t n =
            send(fd, text.data() + sent, text.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        sent += static_cast<size_t>(n);
        progress = now;
        if (sent == text.size()) {
            queue.pop_front();
            sent = 0;
        }
    }
    return true;
}

void EventStreams::Client::End() {
    ended(lost);
}

EventStreams::EventStreams(std::chrono::milliseconds stallLimit) : stallLimit_(stallLimit) {
    wakeup_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeup_ < 0) ThrowSystemError("eventfd");
    writer_ = std::thread([this] { Run(); });
}

EventStreams::~EventStreams() {
    Close();
    writer_.join();
    close(wakeup_);
}

std::shared_ptr<StreamTicket> EventStreams::Reserve(const std::string& sensor) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || tickets_ >= kMaxStreams) return nullptr;
    ++tickets_;
    return std::make_shared<StreamTicket>(*this, published_ > 0 ? published_ - 1 : 0, sensor);
}

void EventStreams::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --tickets_;
    }
    ticketBack_.notify_all();
}

bool EventStreams::AwaitTicketsBack(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return ticketBack_.wait_for(lock, limit, [this] { return tickets_ == 0; });
}

void EventStreams::Serve(const StreamTicket& ticket, int socket, uint64_t* lost) {
    std::mutex mutex;
    std::condition_variable endedCv;
    std::optional<uint64_t> lostThen;
    Start(ticket, socket, [&](uint64_t lostHere) {
        std::lock_guard<std::mutex> lock(mutex);
        lostThen = lostHere;
        endedCv.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    endedCv.wait(lock, [&] { return lostThen.has_value(); });
    if (lost != nullptr) *lost = *lostThen;
}

void EventStreams::Start(const StreamTicket& ticket, int socket,
                         std::function<void(uint64_t lost)> ended) {
    const auto client =
        std::make_shared<Client>(socket, ticket.firstFrame(), ticket.sensor(), std::move(ended));
    bool closed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed = closed_;
        if (closed) {
            ServeClosed(*client);
        } else {
            newClients_.push_back(client);
        }
    }
    if (closed) {
        client->End();  // outside the lock, which ended may need
    } else {
        Wake();
    }
}

// Closed before its first byte: what it is owed, in one try, as every stream gets at the end.
// Called with mutex_ held.
void EventStreams::ServeClosed(Client& client) {
    const auto now = Clock::now();
    client.Queue(RetryHint(), now);
    for (const FramePtr& frame : KeptFramesFrom(client.firstFrame, client.lost)) {
        if (client.Wants(frame)) client.Queue(EventOf(frame), now);
    }
    client.Flush(now);
}

std::vector<FramePtr> EventStreams::KeptFramesFrom(uint64_t first, uint64_t& lost) const {
    const uint64_t oldestKept = published_ - kept_.size();
    const uint64_t from = std::max(first, oldestKept);
    if (first < from) lost += from - first;
    return {kept_.begin() + static_cast<std::ptrdiff_t>(from - oldestKept), kept_.end()};
}

void EventStreams::Publish(const FramePtr& frame) {
    bool anyone = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_.push_back(frame);
        if (kept_.size() > kKeptFrames) kept_.pop_front();
        ++published_;
        newFrames_.push_back(frame);
        if (newFrames_.size() > kQueuedFrames) {
            newFrames_.erase(newFrames_.begin());
            ++framesSkipped_;
        }
        anyone = tickets_ > 0;
    }
    // With no stream the frames just wait for the next client, which starts with the latest.
    if (anyone) Wake();
}

void EventStreams::Close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    Wake();
}

void EventStreams::Wake() {
    const uint64_t one = 1;
    const ssize_t written = write(wakeup_, &one, sizeof one);
    (void)written;  // a full counter (never) would still wake the writer
}

void EventStreams::Run() {
    bool closing = false;
    while (!closing) {
        Wait();
        TakeInbox(closing);
        ServeClients(Clock::now());
    }
    for (const auto& client : clients_) {
        client->Flush(Clock::now());
        client->End();
    }
    clients_.clear();
}

// What other threads handed over: frames for every client, then the new clients, each with
// the frames from its ticket's on, so that none is missed or sent twice.
void EventStreams::TakeInbox(bool& closing) {
    std::vector<FramePtr> frames;
    std::vector<std::shared_ptr<Client>> clients;
    std::vector<std::vector<FramePtr>> owed;  // each new client's frames
    uint64_t skipped = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frames.swap(newFrames_);
        clients.swap(newClients_);
        for (const auto& client : clients)
            owed.push_back(KeptFramesFrom(client->firstFrame, client->lost));
        std::swap(skipped, framesSkipped_);
        closing = closed_;
    }
    const auto now = Clock::now();
    for (const auto& client : clients_)
        client->lost += skipped;
    for (const FramePtr& frame : frames) {
        for (const auto& client : clients_) {
            if (client->Wants(frame)) client->Queue(EventOf(frame), now);
        }
    }
    for (size_t i = 0; i < clients.size(); ++i) {
        clients[i]->Queue(RetryHint(), now);
        for (const FramePtr& frame : owed[i]) {
            if (clients[i]->Wants(frame)) clients[i]->Queue(EventOf(frame), now);
        }
        clients_.push_back(clients[i]);
    }
}

void EventStreams::ServeClients(Clock::time_point now) {
    for (const auto& client : clients_) {
        if (client->queue.empty() && now - client->queued >= kHeartbeatInterval) {
            client->Queue(Heartbeat(), now);
        }
        client->done = client->hungUp || !client->Flush(now) || client->Stalled(now, stallLimit_);
        if (client->done) client->End();
    }
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                  [](const auto& client) { return client->done; }),
                   clients_.end());
}

// Until something is handed over, a waiting client can take more, one hangs up, or the next
// stall or heartbeat is due.
void EventStreams::Wait() {
    std::vector<pollfd> fds{{wakeup_, POLLIN, 0}};
    auto due = Clock::now() + kHeartbeatInterval;
    for (const auto& client : clients_) {
        const bool waiting = !client->queue.empty();
        // A browser that has gone shuts its end, which is noticed at once, not only when
        // something is next written to it.
        fds.push_back({client->fd, static_cast<short>((waiting ? POLLOUT : 0) | POLLRDHUP), 0});
        due = std::min(
            due, waiting ? client->progress + stallLimit_ : client->queued + kHeartbeatInterval);
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    poll(fds.data(), fds.size(), static_cast<int>(std::max<decltype(wait)>(0, wait)));
    for (size_t i = 0; i < clients_.size(); ++i)
        clients_[i]->hungUp =
            (fds[i + 1].revents & (POLLERR | POLLHUP | POLLNVAL | POLLRDHUP)) != 0;
    uint64_t count = 0;
    const ssize_t taken = read(wakeup_, &count, sizeof count);  // nothing there: EAGAIN
    (void)taken;
}

}  // namespace vz::heatmap

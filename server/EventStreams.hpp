#pragma once

#include <chrono>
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
#include "server/http/ServeLimits.hpp"

namespace vz::heatmap {

// How many /frames streams may be open at once, and how many events one may fall behind
// (beside the one on its way) before it loses the oldest; one that takes nothing for
// kStalledClient is dropped.
constexpr size_t kMaxStreams = 32;
constexpr size_t kQueuedFrames = 4;

// One place among the kMaxStreams; given back when it goes.
class StreamTicket;

// Every /frames client's event stream, written by one thread that never blocks: a frame is one
// wake-up and one non-blocking send to each client, whatever the clients do. A client that
// does not keep up loses frames from its small queue; one that takes nothing for the stall
// limit while something waits for it, or that closes or breaks its connection, is dropped.
class EventStreams {
public:
    explicit EventStreams(std::chrono::milliseconds stallLimit = kStalledClient);
    ~EventStreams();  // Close, then waits for the writer
    EventStreams(const EventStreams&) = delete;
    EventStreams& operator=(const EventStreams&) = delete;

    // A place for one more stream; null when all are taken or the streams are closed. The
    // stream starts with the latest frame at this moment. With sensor, it carries only the
    // frames of that sensor of a fleet.
    std::shared_ptr<StreamTicket> Reserve(const std::string& sensor = "");
    // Writes a stream on socket (a connected one whose response header has gone out): the
    // retry hint, the frame latest when the ticket was taken, then every frame published
    // after it, also those that came while the header went out. Returns when the stream has
    // ended; socket is not used after that. Frames dropped for this client go to lost.
    void Serve(const StreamTicket& ticket, int socket, uint64_t* lost = nullptr);
    // The same without waiting: the writer takes the stream over and calls ended (on its own
    // thread, once socket is no longer used, with the frames dropped) when it ends. When the
    // streams are closed already, what the stream is owed is tried once, and ended is called
    // before this returns.
    void Start(const StreamTicket& ticket, int socket, std::function<void(uint64_t lost)> ended);
    // Queues the frame for every stream; only takes a lock and wakes the writer.
    void Publish(const FramePtr& frame);
    // Ends every stream (after one more try at what is queued) and refuses new ones.
    void Close();
    // Waits until every place is given back, so that a stream whose header was going out
    // still gets what it is owed, or until limit has passed; false then.
    bool AwaitTicketsBack(std::chrono::milliseconds limit);

private:
    friend class StreamTicket;
    struct Client;  // one stream, with what waits for it
    void Release();
    // The frames from sequence number first on that are still kept; the ones older than the
    // oldest kept go to lost. Called with mutex_ held.
    std::vector<FramePtr> KeptFramesFrom(uint64_t first, uint64_t& lost) const;
    void ServeClosed(Client& client);
    void Run();
    void TakeInbox(bool& closing);
    void ServeClients(std::chrono::steady_clock::time_point now);
    void Wait();
    void Wake();

    const std::chrono::milliseconds stallLimit_;
    int wakeup_ = -1;  // an eventfd

    std::mutex mutex_;  // guards the inbox: what other threads hand the writer
    std::vector<FramePtr> newFrames_;
    uint64_t framesSkipped_ = 0;  // published frames the writer never saw: lost for every client
    // The latest frames, for streams that start between their ticket and their first byte.
    std::deque<FramePtr> kept_;
    uint64_t published_ = 0;  // frames published so far; the next one's sequence number
    std::vector<std::shared_ptr<Client>> newClients_;
    size_t tickets_ = 0;
    std::condition_variable ticketBack_;
    bool closed_ = false;

    // The writer's own.
    std::vector<std::shared_ptr<Client>> clients_;
    std::thread writer_;
};

class StreamTicket {
public:
    StreamTicket(EventStreams& streams, uint64_t firstFrame, std::string sensor = "")
        : streams_(streams), firstFrame_(firstFrame), sensor_(std::move(sensor)) {}
    ~StreamTicket() { streams_.Release(); }
    StreamTicket(const StreamTicket&) = delete;
    StreamTicket& operator=(const StreamTicket&) = delete;

    // The sequence number of the stream's first frame.
    uint64_t firstFrame() const { return firstFrame_; }
    // The sensor whose frames alone the stream carries; empty for all.
    const std::string& sensor() const { return sensor_; }

private:
    EventStreams& streams_;
    const uint64_t firstFrame_;
    const std::string sensor_;
};

}  // namespace vz::heatmap

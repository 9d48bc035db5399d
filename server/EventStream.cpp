#include "EventStream.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr const char* kRetryHint = "retry: 1000\n\n";  // ms before a browser reconnects
// A comment line now and then when no frame comes, so that a client gone away is noticed.
constexpr const char* kHeartbeat = ":\n\n";
constexpr std::chrono::seconds kHeartbeatInterval{15};

struct EventClient {
    std::unique_ptr<FrameStream> stream;
    bool started = false;
};

bool Write(httplib::DataSink& sink, const std::string& text) {
    return sink.write(text.data(), text.size());
}

// One turn of the stream: what has come since the last, or a heartbeat. False drops the client.
bool WriteEvents(EventClient& client, httplib::DataSink& sink) {
    if (!client.started) {
        client.started = true;
        return Write(sink, kRetryHint);
    }
    const auto frames = client.stream->Take(kHeartbeatInterval);
    if (!frames) {
        sink.done();  // the server is stopping: end the stream in good order
        return true;
    }
    if (frames->empty()) return Write(sink, kHeartbeat);
    for (const FramePtr& frame : *frames) {
        if (!Write(sink, frame->event)) return false;
    }
    return true;
}

}  // namespace

void ServeEventStream(FrameHub& hub, httplib::Response& response) {
    auto client = std::make_shared<EventClient>();
    client->stream = hub.Open();
    if (!client->stream) {
        response.status = 503;
        response.set_header("Retry-After", "5");
        response.set_content(
            "503 " + std::to_string(kMaxStreams) + " frame streams are open already\n",
            "text/plain; charset=utf-8");
        return;
    }
    response.set_chunked_content_provider(
        "text/event-stream",
        [client](size_t, httplib::DataSink& sink) { return WriteEvents(*client, sink); });
}

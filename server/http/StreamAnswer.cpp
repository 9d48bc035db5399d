#include "server/http/StreamAnswer.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <utility>

#include "server/http/MhdAnswer.hpp"

namespace vz::heatmap {

namespace {

// One stream's answer, owned by its response, which the library frees once the connection
// is done with it; what the stream holds goes then.
struct Stream {
    Stream(EventStreamAnswer answer, MHD_Connection* on)
        : stream(std::move(answer)), connection(on) {}
    const EventStreamAnswer stream;
    MHD_Connection* const connection;
    bool started = false;  // the library's thread's own
    std::atomic<bool> ended{false};
};

// Each event leaves as soon as it is written, whatever the library set for the header.
void SendAtOnce(int socket) {
    const int off = 0, on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Called for the body once the header has gone out: the connection is set aside and its socket
// handed to the streams' writer until the stream ends; then the body ends, and so does the
// connection.
ssize_t StreamBody(void* context, uint64_t, char*, size_t) {
    auto& stream = *static_cast<Stream*>(context);
    if (stream.ended) return MHD_CONTENT_READER_END_OF_STREAM;
    if (stream.started) return 0;  // not called while set aside
    stream.started = true;
    MHD_suspend_connection(stream.connection);
    const int socket =
        MHD_get_connection_info(stream.connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
    SendAtOnce(socket);
    stream.stream.start(socket, [&stream] {
        stream.ended = true;
        MHD_resume_connection(stream.connection);  // stream may be gone once this returns
    });
    return 0;
}

void FreeStream(void* context) {
    delete static_cast<Stream*>(context);
}

}  // namespace

MHD_Result QueueEventStream(MHD_Connection* connection, const EventStreamAnswer& answer) {
    auto* stream = new Stream(answer, connection);
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 1024, StreamBody, stream, FreeStream);
    if (response == nullptr) delete stream;
    return QueueResponse(connection, response, 200, AnswerWith(nullptr, "text/event-stream"));
}

}  // namespace vz::heatmap

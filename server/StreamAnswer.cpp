#include "server/StreamAnswer.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>

#include "server/MhdAnswer.hpp"

namespace vz::heatmap {

namespace {

// One stream's answer, owned by its response, which the library frees once the connection
// is done with it; the stream's place goes back then.
struct Stream {
    Stream(EventStreams& all, std::shared_ptr<StreamTicket> place, MHD_Connection* on)
        : streams(all), ticket(std::move(place)), connection(on) {}
    EventStreams& streams;
    const std::shared_ptr<StreamTicket> ticket;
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
    stream.streams.Start(*stream.ticket, socket, [&stream](uint64_t) {
        stream.ended = true;
        MHD_resume_connection(stream.connection);  // stream may be gone once this returns
    });
    return 0;
}

void FreeStream(void* context) {
    delete static_cast<Stream*>(context);
}

}  // namespace

MHD_Result QueueEventStream(MHD_Connection* connection, EventStreams& streams,
                            const std::string& sensor) {
    std::shared_ptr<StreamTicket> ticket = streams.Reserve(sensor);
    if (!ticket) {
        HttpAnswer refusal =
            AnswerWithText(503, std::to_string(kMaxStreams) + " frame streams are open already");
        refusal.headers.emplace_back("Retry-After", "5");
        return QueueAnswer(connection, refusal);
    }
    auto* stream = new Stream(streams, std::move(ticket), connection);
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 1024, StreamBody, stream, FreeStream);
    if (response == nullptr) delete stream;
    return QueueResponse(connection, response, 200, AnswerWith(nullptr, "text/event-stream"));
}

}  // namespace vz::heatmap

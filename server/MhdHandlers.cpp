/*
 * Connects the HTTP library's callbacks to the routes, streams and pictures. A connection gets its
 * state when it starts, its URL's length is noted before the head is parsed, and its request then
 * passes the guard and is routed. A picture not yet made suspends the connection; the maker's
 * thread leaves the result in the state and resumes it, and the library calls the handler again to
 * send it. The state's mutex guards only that handover.
 */
#include "server/MhdHandlers.hpp"

#include <cstring>
#include <mutex>

#include "server/MhdAnswer.hpp"
#include "server/MhdRequest.hpp"
#include "server/RequestGuard.hpp"
#include "server/ServeLimits.hpp"
#include "server/StreamAnswer.hpp"

namespace vz::heatmap {

namespace {

// What the server keeps of one connection, from its start to its close.
struct ConnectionState {
    size_t urlBytes = 0;
    bool handled = false;  // its one request has been seen
    // A picture ordered while the connection waits, set aside.
    std::mutex mutex;
    // Kept apart from picture because a null picture is a result too: it means none could be made
    // and is answered with 503.
    bool pictureCame = false;
    Pictures::Png picture;
};

// Valid only between the start and close notifications, since NoteConnection makes and deletes the
// state.
ConnectionState& StateOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return *static_cast<ConnectionState*>(info->socket_context);
}

void NoteConnection(void* cls, MHD_Connection* connection, void** context,
                    MHD_ConnectionNotificationCode code) {
    auto& parts = *static_cast<ServerParts*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        *context = new ConnectionState;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        parts.deadlines.Started(connection, info->connect_fd);
    } else {
        // For a connection whose request was seen this is the second call, after the one in
        // Answer; for one closed earlier it is the first.
        parts.deadlines.Ended(connection);
        delete static_cast<ConnectionState*>(*context);
    }
}

// Called with the URL as it was sent, query included, which the handler's path no longer shows.
// The null returned becomes the request's own context, which Answer ignores.
void* NoteUrl(void*, const char* url, MHD_Connection* connection) {
    StateOf(connection).urlBytes = std::strlen(url);
    return nullptr;
}

MHD_Result AnswerPicture(MHD_Connection* connection, const Pictures::Png& png) {
    if (png) return QueueAnswer(connection, AnswerWith(png, "image/png"));
    HttpAnswer busy = AnswerWithText(503, "too many pictures are being made; try again");
    busy.headers.emplace_back("Retry-After", "1");
    return QueueAnswer(connection, busy);
}

// A kept picture at once; otherwise the connection waits, set aside, until it is made.
MHD_Result OrderPicture(MHD_Connection* connection, Pictures& pictures,
                        const PictureWanted& wanted) {
    if (const Pictures::Png kept = pictures.Kept(wanted.frame, wanted.scale)) {
        return AnswerPicture(connection, kept);
    }
    ConnectionState& state = StateOf(connection);
    // Runs on a maker's thread, or on this one when the order is refused or the picture was kept
    // meanwhile. The lock is released before the resume, because once resumed the connection may
    // be answered and closed, and its state deleted with it.
    const auto came = [&state, connection](const Pictures::Png& png) {
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            state.pictureCame = true;
            state.picture = png;
        }
        MHD_resume_connection(connection);  // the library asks again, and it is answered
    };
    // Must come before the order: a maker may finish at once, and its resume has to find the
    // connection already suspended.
    MHD_suspend_connection(connection);
    // A refused order never calls came, so it is called here with null; otherwise the connection
    // would stay suspended.
    if (!pictures.Order(wanted.frame, wanted.scale, came)) came(nullptr);
    return MHD_YES;
}

MHD_Result AnswerRoute(MHD_Connection* connection, ServerParts& parts, const Route& route) {
    if (const auto* answer = std::get_if<HttpAnswer>(&route)) {
        return QueueAnswer(connection, *answer);
    }
    if (const auto* stream = std::get_if<StreamWanted>(&route)) {
        return QueueEventStream(connection, parts.streams, stream->sensor);
    }
    return OrderPicture(connection, parts.pictures, std::get<PictureWanted>(route));
}

MHD_Result Answer(void* cls, MHD_Connection* connection, const char* path, const char* method,
                  const char* version, const char*, size_t* uploadBytes, void**) {
    auto& parts = *static_cast<ServerParts*>(cls);
    ConnectionState& state = StateOf(connection);
    // Reached when the library calls again for the same request: after a resume, with the picture
    // to send, or with body data still arriving.
    if (state.handled) {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.pictureCame) return AnswerPicture(connection, state.picture);
        *uploadBytes = 0;  // a body after its refusal: dropped
        return MHD_YES;
    }
    state.handled = true;
    // The head has been read in full, so its deadline no longer applies, however long a picture or
    // stream then takes.
    parts.deadlines.Ended(connection);
    const HttpRequest request = RequestOf(connection, method, path, version, state.urlBytes);
    if (const std::optional<HttpAnswer> refusal = GuardRequest(request)) {
        return QueueAnswer(connection, *refusal);
    }
    return AnswerRoute(connection, parts, parts.routes.Of(request));
}

}  // namespace

MHD_Daemon* StartDaemon(int listening, ServerParts& parts) {
    // Suspending and resuming must be allowed when the daemon starts, as pictures and streams both
    // depend on it.
    const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL |
                           MHD_ALLOW_SUSPEND_RESUME | MHD_USE_SUPPRESS_DATE_NO_CLOCK;
    // The port is 0 because the listening socket is given instead. The options are variadic, so
    // each value must have the very type the library reads, hence the cast of the timeout to
    // unsigned.
    return MHD_start_daemon(
        flags, 0, nullptr, nullptr, Answer, &parts, MHD_OPTION_LISTEN_SOCKET, listening,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_LIMIT,
        kMostConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, kMostConnectionsPerAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kStalledClient.count()),
        MHD_OPTION_NOTIFY_CONNECTION, NoteConnection, &parts, MHD_OPTION_URI_LOG_CALLBACK, NoteUrl,
        &parts, MHD_OPTION_STRICT_FOR_CLIENT, -1, MHD_OPTION_END);
}

}  // namespace vz::heatmap

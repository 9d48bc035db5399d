#include "server/http/MhdHandlers.hpp"

#include <microhttpd.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>

#include "server/http/MhdAnswer.hpp"
#include "server/http/MhdRequest.hpp"
#include "server/http/RequestGuard.hpp"
#include "server/http/ServeLimits.hpp"
#include "server/http/StreamAnswer.hpp"

namespace vz::heatmap {

namespace {

// What the server keeps of one connection, from its start to its close.
struct ConnectionState {
    size_t urlBytes = 0;
    uintptr_t urlEnd = 0;  // where the target as sent ends in the library's copy of the head
    bool percentNul = false;
    bool handled = false;  // its one request has been seen
    // An answer made while the connection waits, set aside.
    std::mutex mutex;
    std::optional<HttpAnswer> later;
};

ConnectionState& StateOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return *static_cast<ConnectionState*>(info->socket_context);
}

void NoteConnection(void* cls, MHD_Connection* connection, void** context,
                    MHD_ConnectionNotificationCode code) {
    auto& handling = *static_cast<Handling*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        *context = new ConnectionState;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        handling.deadlines.Started(connection, info->connect_fd);
    } else {
        handling.deadlines.Ended(connection);
        delete static_cast<ConnectionState*>(*context);
    }
}

void* NoteUrl(void*, const char* url, MHD_Connection* connection) {
    ConnectionState& state = StateOf(connection);
    state.urlBytes = std::strlen(url);
    state.urlEnd = reinterpret_cast<uintptr_t>(url) + state.urlBytes;
    state.percentNul = std::strstr(url, "%00") != nullptr;
    return nullptr;
}

// The library hands the target on as a C string, cut at a NUL sent in it; the version that
// follows the target in the request line then does not begin right behind it.
bool NulInTarget(const ConnectionState& state, const char* version) {
    const auto versionAt = reinterpret_cast<uintptr_t>(version);
    const bool inLine = versionAt > state.urlEnd && versionAt - state.urlEnd <= kLongestUrl;
    return state.percentNul || (inLine && versionAt != state.urlEnd + 1);
}

// The connection waits, set aside, until the answer is made; then the library asks again, and
// it is answered.
MHD_Result AnswerLater(MHD_Connection* connection, const LaterAnswer& answer) {
    ConnectionState& state = StateOf(connection);
    MHD_suspend_connection(connection);
    answer.make([&state, connection](const HttpAnswer& made) {
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            state.later = made;
        }
        MHD_resume_connection(connection);
    });
    return MHD_YES;
}

MHD_Result QueueReply(MHD_Connection* connection, const Reply& reply) {
    if (const auto* answer = std::get_if<HttpAnswer>(&reply)) {
        return QueueAnswer(connection, *answer);
    }
    if (const auto* stream = std::get_if<EventStreamAnswer>(&reply)) {
        return QueueEventStream(connection, *stream);
    }
    return AnswerLater(connection, std::get<LaterAnswer>(reply));
}

MHD_Result Answer(void* cls, MHD_Connection* connection, const char* path, const char* method,
                  const char* version, const char*, size_t* uploadBytes, void**) {
    auto& handling = *static_cast<Handling*>(cls);
    ConnectionState& state = StateOf(connection);
    if (state.handled) {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.later) return QueueAnswer(connection, *state.later);
        *uploadBytes = 0;  // a body after its refusal: dropped
        return MHD_YES;
    }
    state.handled = true;
    handling.deadlines.Ended(connection);
    HttpRequest request = RequestOf(connection, method, path, version, state.urlBytes);
    request.nulInTarget = NulInTarget(state, version);
    if (const std::optional<HttpAnswer> refusal = GuardRequest(request)) {
        return QueueAnswer(connection, *refusal);
    }
    return QueueReply(connection, handling.site.Answer(request));
}

}  // namespace

MHD_Daemon* StartDaemon(int listening, Handling& handling) {
    const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL |
                           MHD_ALLOW_SUSPEND_RESUME | MHD_USE_SUPPRESS_DATE_NO_CLOCK;
    return MHD_start_daemon(
        flags, 0, nullptr, nullptr, Answer, &handling, MHD_OPTION_LISTEN_SOCKET, listening,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_LIMIT,
        kMostConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, kMostConnectionsPerAddress,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kStalledClient.count()),
        MHD_OPTION_NOTIFY_CONNECTION, NoteConnection, &handling, MHD_OPTION_URI_LOG_CALLBACK,
        NoteUrl, &handling, MHD_OPTION_STRICT_FOR_CLIENT, -1, MHD_OPTION_END);
}

}  // namespace vz::heatmap

#pragma once

#include <functional>
#include <variant>

#include "server/http/HttpAnswer.hpp"
#include "server/http/HttpRequest.hpp"

namespace vz::heatmap {

// An answer that takes a while to make: the connection waits, set aside, from when make is
// called until it has given the answer (once, on any thread, perhaps before make returns).
struct LaterAnswer {
    using Give = std::function<void(const HttpAnswer&)>;
    std::function<void(Give give)> make;
};

// A Server-Sent Events stream that lasts as long as the connection: once the header has gone
// out, start takes over the connection's socket and calls ended (on any thread) once it no
// longer uses it; then the connection ends.
struct EventStreamAnswer {
    using Ended = std::function<void()>;
    std::function<void(int socket, Ended ended)> start;
};

using Reply = std::variant<HttpAnswer, LaterAnswer, EventStreamAnswer>;

// What is served: the transport hands it every request its guard has let by, on the HTTP
// library's thread.
class Site {
public:
    virtual ~Site() = default;
    virtual Reply Answer(const HttpRequest& request) = 0;
};

}  // namespace vz::heatmap

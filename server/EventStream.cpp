#include "EventStream.hpp"

#include <string>

#include "ConnectionSocket.hpp"

void ServeEventStream(EventStreams& streams, const httplib::Request& request,
                      httplib::Response& response) {
    const std::shared_ptr<StreamTicket> ticket = streams.Reserve();
    if (!ticket) {
        response.status = 503;
        response.set_header("Retry-After", "5");
        response.set_content(
            "503 " + std::to_string(kMaxStreams) + " frame streams are open already\n",
            "text/plain; charset=utf-8");
        return;
    }
    const int socket = SocketOfConnection(request);
    if (socket < 0) {
        response.status = 500;
        response.set_content("500 the connection's socket was not found\n",
                             "text/plain; charset=utf-8");
        return;
    }
    // The stream's body runs until the connection closes: the writer writes it, this worker
    // only waits, and then the connection ends.
    response.set_content_provider("text/event-stream",
                                  [&streams, ticket, socket](size_t, httplib::DataSink&) {
                                      streams.Serve(*ticket, socket);
                                      return false;
                                  });
}

#include "server/EventStream.hpp"

#include <string>

#include "server/ConnectionSocket.hpp"
#include "server/TextAnswer.hpp"

namespace vz::heatmap {

void ServeEventStream(EventStreams& streams, const httplib::Request& request,
                      httplib::Response& response) {
    const std::shared_ptr<StreamTicket> ticket = streams.Reserve();
    if (!ticket) {
        response.set_header("Retry-After", "5");
        return AnswerWithText(response, 503,
                              std::to_string(kMaxStreams) + " frame streams are open already");
    }
    const int socket = SocketOfConnection(request);
    if (socket < 0) {
        return AnswerWithText(response, 500, "the connection's socket was not found");
    }
    // The stream's body runs until the connection closes: the writer writes it, this worker
    // only waits, and then the connection ends.
    response.set_content_provider("text/event-stream",
                                  [&streams, ticket, socket](size_t, httplib::DataSink&) {
                                      streams.Serve(*ticket, socket);
                                      return false;
                                  });
}

}  // namespace vz::heatmap

#include "server/FrameServer.hpp"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "server/ConnectionSocket.hpp"
#include "server/RequestGuard.hpp"
#include "server/Routes.hpp"

namespace vz::heatmap {

namespace {

// Enough for every stream, and a few more for pages, pictures and refusals.
constexpr size_t kWorkerThreads = kMaxStreams + 8;
// A client that sends or takes nothing for this long is dropped, and its worker freed.
constexpr time_t kStalledClientSeconds = kStalledClient.count();
// What the kernel may hold unsent for one client (it doubles the figure), instead of the
// megabytes it would grow to for a stalled one: a few dozen frames, besides its queue.
constexpr int kSendBufferBytes = 64 * 1024;

// Making an httplib server ignores SIGPIPE for the whole process. The program keeps its own
// disposition (so heatmap | head ends as it always did); the server's threads block the
// signal instead, so that a browser gone away is only a failed write there.
std::unique_ptr<httplib::Server> MakeServer() {
    struct sigaction before {};
    sigaction(SIGPIPE, nullptr, &before);
    auto server = std::make_unique<httplib::Server>();
    sigaction(SIGPIPE, &before, nullptr);
    return server;
}

void BlockSigpipeInThisThread() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// SO_REUSEADDR, so that a restart finds its port free at once, but not the library's
// SO_REUSEPORT, which would let a second heatmap share the port unnoticed. The send buffer's
// size passes to every connection accepted.
void SetListenOptions(int socket) {
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
}

void Configure(httplib::Server& http) {
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http.set_socket_options(SetListenOptions);
    http.set_keep_alive_max_count(1);  // one request per connection: no worker waits idle
    http.set_read_timeout(kStalledClientSeconds);
    http.set_write_timeout(kStalledClientSeconds);
    http.set_payload_max_length(0);
    http.set_tcp_nodelay(true);  // each event leaves as soon as it is written
    http.set_default_headers({{"Cache-Control", "no-store"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"}});
    http.set_pre_routing_handler(GuardRequest);
    http.set_error_handler(DescribeError);
}

}  // namespace

FrameServer::FrameServer(const ServeSettings& settings) : http_(MakeServer()) {
    Configure(*http_);
    AddRoutes(*http_, hub_, streams_, settings);
    port_ = settings.address.port;
    errno = 0;
    if (!http_->bind_to_port(settings.address.host, settings.address.port)) {
        const int error = errno;
        throw std::runtime_error("cannot serve on " + HostPortOf(settings.address) +
                                 (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    }
    listener_ = std::thread([this] { Listen(); });
    // Until it runs, the library would take a stop for nothing to stop.
    while (!http_->is_running() && !listenEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!http_->is_running()) {
        listener_.join();
        throw std::runtime_error("the server on " + HostPortOf(settings.address) +
                                 " stopped at once");
    }
}

FrameServer::~FrameServer() {
    streams_.Close();
    // Once stopped, the library no longer calls a stream's body; a stream whose header is on
    // its way would end with nothing.
    streams_.AwaitTicketsBack(kStalledClient);
    http_->stop();
    EndConnections();
    listener_.join();
}

// The library's workers end only when their connections do. A client that sends its request a
// byte now and then, or takes an answer a little at a time, would hold the end for as long as
// it goes on: nothing more is read, and what is still being sent after the write timeout is
// cut off.
void FrameServer::EndConnections() {
    ShutDownConnections(port_, SHUT_RD);
    const auto deadline = std::chrono::steady_clock::now() + kStalledClient;
    while (!listenEnded_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!listenEnded_) ShutDownConnections(port_, SHUT_RDWR);
}

void FrameServer::Listen() {
    BlockSigpipeInThisThread();  // the pool's threads, made here, inherit it
    http_->listen_after_bind();
    listenEnded_ = true;
}

}  // namespace vz::heatmap

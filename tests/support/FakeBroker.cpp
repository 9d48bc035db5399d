/*
 * Listens on a loopback port of the kernel's choosing and serves connections one after another on
 * a single thread, handing each to the test's behaviour. The waits poll in short turns so that
 * stopping_, set by the destructor, is noticed. The static helpers are what behaviours are built
 * from.
 */
#include "tests/support/FakeBroker.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace testing_support {

namespace {

// Waits for fd to be readable, a tenth of a second at a time, while the broker is there.
bool Readable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd polled{fd, POLLIN, 0};
        // A hang-up or an error also counts as readable; the recv that follows then reports it.
        if (poll(&polled, 1, 100) > 0) return true;
    }
    return false;
}

bool ReadExactly(int fd, char* into, size_t size) {
    static const std::atomic<bool> never{false};
    for (size_t got = 0; got < size;) {
        if (!Readable(fd, never)) return false;
        const ssize_t n = recv(fd, into + got, size - got, 0);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FakeBroker::FakeBroker(Behaviour behaviour) : behaviour_(std::move(behaviour)) {
    listener_.reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_.get(), 8) != 0 ||
        getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // port_ stays 0 and no thread runs, which the destructor's joinable check allows for.
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

FakeBroker::~FakeBroker() {
    // Must come before the join: Serve leaves its loop only once this is set.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

std::vector<FakeBroker::Clock::time_point> FakeBroker::Connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

void FakeBroker::Serve() {
    while (Readable(listener_.get(), stopping_)) {
        vz::heatmap::UniqueFd connection(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) continue;
        {
            // Held just for the entry, so Connections can be called while a behaviour runs.
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.push_back(Clock::now());
        }
        behaviour_(connection.get(), stopping_);
    }
}

bool FakeBroker::ReadConnect(int fd) {
    char header[5] = {};
    if (!ReadExactly(fd, header, 1) || static_cast<uint8_t>(header[0]) != 0x10) return false;
    // The remaining length comes in up to four bytes, seven bits each, lowest first, the top bit
    // meaning that another follows: 0xC1 0x02 gives 65 + (2 << 7) = 321.
    size_t length = 0;
    for (int at = 1; at < 5; ++at) {
        if (!ReadExactly(fd, header + at, 1)) return false;
        length |= static_cast<size_t>(header[at] & 0x7f) << (7 * (at - 1));
        if ((header[at] & 0x80) == 0) break;
    }
    std::string body(length, '\0');
    return ReadExactly(fd, body.data(), length);
}

bool FakeBroker::Send(int fd, const std::string& bytes) {
    for (size_t put = 0; put < bytes.size();) {
        // Without MSG_NOSIGNAL, a client that has gone would end the test binary with SIGPIPE.
        const ssize_t n = send(fd, bytes.data() + put, bytes.size() - put, MSG_NOSIGNAL);
        if (n <= 0) return false;
        put += static_cast<size_t>(n);
    }
    return true;
}

void FakeBroker::Drain(int fd, const std::atomic<bool>& stopping) {
    char piece[4096];
    while (Readable(fd, stopping) && recv(fd, piece, sizeof piece, 0) > 0) {
    }
}

}  // namespace testing_support

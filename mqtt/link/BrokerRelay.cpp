#include "mqtt/link/BrokerRelay.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "mqtt/link/IncomingCheck.hpp"
#include "util/SystemError.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kConnackTime = 5s;     // from the TCP connection, TLS's handshake included
constexpr auto kAcceptTime = 5s;      // the library connects at once; this is for a fault
constexpr auto kLastWrites = 500ms;   // for the goodbye, and for what came before a close
constexpr size_t kHeld = 64 * 1024;   // what waits for the other side, each way
constexpr size_t kPiece = 64 * 1024;  // what one read takes: a flood costs few calls

// A folder only this user may enter, for the socket: $TMPDIR when its path leaves room.
std::string PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (base.size() > 60) base = "/tmp";
    std::string folder = base + "/heatmap-broker-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) ThrowSystemError("cannot make a folder in " + base);
    return folder;
}

// What the library wrote: read into held while there is room. False when it closed.
bool ReadLibrary(int library, std::string& held) {
    char piece[kPiece];
    while (held.size() < kHeld) {
        const ssize_t n = recv(library, piece, sizeof piece, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        held.append(piece, static_cast<size_t>(n));
    }
    return true;
}

// Writes what it can of held to the library now. False when it is gone.
bool WriteLibrary(int library, std::string& held) {
    while (!held.empty()) {
        const ssize_t n = send(library, held.data(), held.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        held.erase(0, static_cast<size_t>(n));
    }
    return true;
}

// Writes what it can of held to the broker now; the fault when it failed.
bool WriteBroker(BrokerLink& broker, std::string& held) {
    while (!held.empty()) {
        size_t put = 0;
        const BrokerLink::Io io = broker.Write(held.data(), held.size(), put);
        held.erase(0, put);
        if (io == BrokerLink::Io::AGAIN) return true;
        if (io != BrokerLink::Io::MOVED) return false;
    }
    return true;
}

// What the broker sent, checked, into held while there is room; the fault that ends it.
std::optional<LinkFault> ReadBroker(BrokerLink& broker, IncomingCheck& check, std::string& held) {
    char piece[kPiece];
    while (held.size() < kHeld) {
        size_t got = 0;
        const BrokerLink::Io io = broker.Read(piece, sizeof piece, got);
        if (io == BrokerLink::Io::AGAIN) return std::nullopt;
        if (io != BrokerLink::Io::MOVED) return broker.fault();
        if (const auto fault = check.Take(piece, got)) {
            held.append(piece, check.Sound());  // the packets before the one at fault
            return LinkFault{*fault, check.AnsweredInTls(), true};
        }
        held.append(piece, got);
    }
    return std::nullopt;
}

}  // namespace

BrokerRelay::BrokerRelay(const RelaySettings& settings) : settings_(settings) {
    if (settings_.address.tls) tls_ = std::make_unique<TlsContext>(settings_.tls);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) ThrowSystemError("pipe2 failed");
    wakeRead_.reset(ends[0]);
    wakeWrite_.reset(ends[1]);
}

BrokerRelay::~BrokerRelay() {
    Stop();
    Unlisten();
}

std::string BrokerRelay::Listen() {
    if (thread_.joinable()) thread_.join();
    Unlisten();
    folder_ = PrivateFolder();
    path_ = folder_ + "/broker";
    UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (!listener || bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) ||
        listen(listener.get(), 1) != 0) {
        ThrowSystemError("cannot listen on " + path_);
    }
    thread_ = std::thread([this, fd = listener.release()] { Serve(UniqueFd(fd)); });
    return path_;
}

void BrokerRelay::Unlisten() {
    if (!path_.empty()) unlink(path_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
    path_.clear();
    folder_.clear();
}

std::optional<LinkFault> BrokerRelay::TakeFault() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(fault_, std::nullopt);
}

void BrokerRelay::NoteFault(LinkFault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    fault_ = std::move(fault);
}

void BrokerRelay::Stop() {
    if (!thread_.joinable()) return;
    const char wake = 1;
    const ssize_t ignored = write(wakeWrite_.get(), &wake, 1);
    (void)ignored;  // a full pipe wakes as well
    thread_.join();
}

UniqueFd BrokerRelay::AcceptLibrary(const UniqueFd& listener) {
    if (AwaitReady(listener.get(), POLLIN, wakeRead_.get(), Clock::now() + kAcceptTime) !=
        Readiness::READY) {
        return UniqueFd();
    }
    UniqueFd library(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    ucred peer{};
    socklen_t size = sizeof peer;
    if (!library || getsockopt(library.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.pid != getpid()) {
        return UniqueFd();
    }
    return library;
}

void BrokerRelay::Serve(UniqueFd listener) {
    const UniqueFd library = AcceptLibrary(listener);
    listener.reset();
    if (!library) return;
    BrokerLink broker;
    const SteadyTime connackBy = Clock::now() + kConnackTime;
    if (auto fault = broker.Open(settings_.address, tls_.get(), wakeRead_.get(), connackBy)) {
        NoteFault(std::move(*fault));
        return;
    }
    Relay(library.get(), broker);
}

// A plain connection the broker ended before anything came back may have gone to a TLS port.
LinkFault BrokerRelay::Explained(LinkFault fault, const IncomingCheck& check) const {
    if (settings_.address.tls || check.Acknowledged() || fault.broker || fault.tls ||
        !SpeaksTls(settings_.address, wakeRead_.get())) {
        return fault;
    }
    return {"it speaks TLS on this port: use mqtts://", true, true};
}

void BrokerRelay::Relay(int library, BrokerLink& broker) {
    IncomingCheck check(settings_.largestPacket);
    const SteadyTime connackBy = Clock::now() + kConnackTime;
    std::string toBroker, toLibrary;
    for (;;) {
        const bool libraryOpen = ReadLibrary(library, toBroker);
        std::optional<LinkFault> fault = ReadBroker(broker, check, toLibrary);
        if (!fault && !WriteBroker(broker, toBroker)) fault = broker.fault();
        if (!WriteLibrary(library, toLibrary) || !libraryOpen || fault) {
            if (fault) NoteFault(Explained(std::move(*fault), check));
            return Finish(library, broker, toLibrary, toBroker);
        }
        const short fromLibrary = toBroker.size() < kHeld ? POLLIN : 0;
        const short fromBroker = toLibrary.size() < kHeld ? POLLIN : 0;
        pollfd polled[3] = {
            {library, static_cast<short>(fromLibrary | (toLibrary.empty() ? 0 : POLLOUT)), 0},
            {broker.fd(),
             static_cast<short>(fromBroker | (toBroker.empty() ? 0 : POLLOUT) | broker.Awaited()),
             0},
            {wakeRead_.get(), POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(connackBy - Clock::now());
        if (!check.Acknowledged() && left.count() <= 0) {
            NoteFault({"no answer to CONNECT in 5 s", false, true});
            return Finish(library, broker, toLibrary, toBroker);
        }
        poll(polled, 3, check.Acknowledged() ? -1 : static_cast<int>(left.count()) + 1);
        if (polled[2].revents != 0) return Finish(library, broker, toLibrary, toBroker);
    }
}

// The last of what each side wrote goes to the other, for a moment at most: the library's
// goodbye, or the broker's refusal before it closed.
void BrokerRelay::Finish(int library, BrokerLink& broker, std::string& toLibrary,
                         std::string& toBroker) {
    const SteadyTime until = Clock::now() + kLastWrites;
    ReadLibrary(library, toBroker);
    while ((!toLibrary.empty() || !toBroker.empty()) && Clock::now() < until) {
        if (!WriteLibrary(library, toLibrary)) toLibrary.clear();
        if (!WriteBroker(broker, toBroker)) toBroker.clear();
        pollfd polled[2] = {{library, static_cast<short>(toLibrary.empty() ? 0 : POLLOUT), 0},
                            {broker.fd(), static_cast<short>(toBroker.empty() ? 0 : POLLOUT), 0}};
        poll(polled, 2, 10);
    }
    broker.Close();
    shutdown(library, SHUT_RDWR);
}

}  // namespace vz::heatmap

/*
 * Finds this process's sockets by asking the kernel for the address and port of their ends. One
 * search returns the descriptor whose two ends match a request, the other shuts every connection
 * with a given local port. Both rest on the same lookup, which fails for files and pipes, so those
 * are passed over. No connection's descriptor is closed here; that stays with its owner.
 */
#include "server/ConnectionSocket.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cstdlib>

namespace vz::heatmap {

namespace {

// The address and port of one end of a socket; false for a descriptor that is not an IP one.
bool EndOf(int fd, bool peer, std::string& address, int& port) {
    sockaddr_storage end{};
    socklen_t length = sizeof end;
    auto* any = reinterpret_cast<sockaddr*>(&end);
    if ((peer ? getpeername(fd, any, &length) : getsockname(fd, any, &length)) != 0) return false;
    char text[INET6_ADDRSTRLEN] = "";
    if (end.ss_family == AF_INET) {
        const auto& ip = reinterpret_cast<const sockaddr_in&>(end);
        inet_ntop(AF_INET, &ip.sin_addr, text, sizeof text);
        port = ntohs(ip.sin_port);
    } else if (end.ss_family == AF_INET6) {
        const auto& ip = reinterpret_cast<const sockaddr_in6&>(end);
        inet_ntop(AF_INET6, &ip.sin6_addr, text, sizeof text);
        port = ntohs(ip.sin6_port);
    } else {
        return false;
    }
    address = text;
    return true;
}

// The library may write an IPv6 zone behind an address ("fe80::1%eth0").
std::string WithoutZone(const std::string& address) {
    // Without a "%" find gives npos and substr keeps the whole text; "fe80::1%eth0" is cut at 7 to
    // "fe80::1".
    return address.substr(0, address.find('%'));
}

bool IsConnection(int fd, const httplib::Request& request) {
    std::string address;
    int port = -1;
    // A listening socket can match this end too, but it has no peer and so fails the second
    // lookup.
    if (!EndOf(fd, false, address, port) || port != request.local_port ||
        address != WithoutZone(request.local_addr)) {
        return false;
    }
    return EndOf(fd, true, address, port) && port == request.remote_port &&
           address == WithoutZone(request.remote_addr);
}

}  // namespace

int SocketOfConnection(const httplib::Request& request) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Descriptors are handed out lowest first, so the search ends early in practice.
    for (rlim_t fd = 3; fd < limit.rlim_cur; ++fd) {
        if (IsConnection(static_cast<int>(fd), request)) return static_cast<int>(fd);
    }
    return -1;
}

void ShutDownConnections(uint16_t port, int how) {
    DIR* open = opendir("/proc/self/fd");
    if (open == nullptr) return;
    const int listing = dirfd(open);
    for (const dirent* entry = readdir(open); entry != nullptr; entry = readdir(open)) {
        // "." and ".." become 0 here and are dropped by the fd < 3 test.
        const int fd = std::atoi(entry->d_name);
        std::string address;
        int local = -1, remote = -1;
        if (fd < 3 || fd == listing || !EndOf(fd, false, address, local) || local != port ||
            !EndOf(fd, true, address, remote)) {
            continue;
        }
        // The descriptor stays open, so its number cannot be reused while its owner still holds
        // it.
        shutdown(fd, how);
    }
    closedir(open);
}

}  // namespace vz::heatmap

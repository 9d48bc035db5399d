/*
 * Hands a set of pieces to writev(2) as one array of iovecs and repeats until the kernel has taken
 * every byte; the string overload is the case of one piece. The array is used up as it goes:
 * finished entries are stepped over and a half-written one is trimmed, so each call starts at the
 * first unwritten byte.
 */
#include "util/WriteWhole.hpp"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace vz::heatmap {

bool WriteWhole(int fd, const std::string& bytes) {
    return WriteWhole(fd, {std::string_view(bytes)});
}

bool WriteWhole(int fd, std::initializer_list<std::string_view> pieces) {
    iovec vector[kMostPieces];
    int count = 0;
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;  // so that a write of 0 bytes always means no room
        // Empty pieces do not count toward the limit, and the throw comes before anything has been
        // written.
        if (count == static_cast<int>(kMostPieces)) {
            throw std::invalid_argument("WriteWhole takes at most 8 pieces");
        }
        vector[count++] = {const_cast<char*>(piece.data()), piece.size()};
    }
    iovec* next = vector;
    while (count > 0) {
        const ssize_t n = writev(fd, next, count);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 sets no errno, so without this the caller would report a stale one.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        auto done = static_cast<size_t>(n);
        // With pieces of 4 and 6 bytes and n = 7, the first entry is passed, done falls to 3, and
        // the second entry keeps its last 3 bytes.
        for (; count > 0 && done >= next->iov_len; ++next, --count)
            done -= next->iov_len;
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + done;
            next->iov_len -= done;
        }
    }
    return true;
}

}  // namespace vz::heatmap

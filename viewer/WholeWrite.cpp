/*
 * Repeats write(2) from the first unwritten byte until none is left; an empty string succeeds
 * without a call.
 */
#include "WholeWrite.hpp"

#include <unistd.h>

#include <cerrno>

bool WriteWhole(int fd, const std::string& bytes) {
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 leaves errno untouched, so it is set for the caller's message.
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

/*
 * Makes a pseudo-terminal pair and acts as the device on its master end. Data goes out and comes
 * back through the master, while settings and the count of unread bytes are taken from the probe,
 * a second descriptor of the slave. Failed system calls mostly end in ThrowSystemError.
 */
#include "tests/support/Pty.hpp"

#include <asm/ioctls.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>
#include <utility>

#include "util/OpenPty.hpp"
#include "util/SystemError.hpp"

using namespace vz::heatmap;

namespace testing_support {

namespace {}  // namespace

Pty::Pty() {
    PtyEnds ends = OpenPty();
    master_ = std::move(ends.master);
    slavePath_ = std::move(ends.slavePath);
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
    probe_.reset(open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!probe_) ThrowSystemError("open slave");
}

termios2 Pty::Applied() const {
    termios2 tty{};
    if (ioctl(probe_.get(), TCGETS2, &tty) != 0) ThrowSystemError("TCGETS2");
    return tty;
}

void Pty::Preset(const termios2& tty) const {
    if (ioctl(probe_.get(), TCSETS2, &tty) != 0) ThrowSystemError("TCSETS2");
}

void Pty::Send(const std::string& data) const {
    size_t done = 0;
    while (done < data.size()) {
        // A write may take only part of the data, so the next one starts at done.
        ssize_t n = write(master(), data.data() + done, data.size() - done);
        if (n < 0) ThrowSystemError("write master");
        done += static_cast<size_t>(n);
    }
}

std::string Pty::Receive(int firstMs, int settleMs) const {
    std::string got;
    pollfd fd{master(), POLLIN, 0};
    char buffer[4096];
    // Only the first wait is firstMs; each later one is settleMs, counted afresh after every read.
    // Silence gives an empty string.
    for (int wait = firstMs; poll(&fd, 1, wait) == 1 && (fd.revents & POLLIN); wait = settleMs) {
        const ssize_t n = read(master(), buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

int Pty::Unread() const {
    int count = 0;
    if (ioctl(probe_.get(), FIONREAD, &count) != 0) ThrowSystemError("FIONREAD");
    return count;
}

void Pty::HangUp() {
    probe_.reset();
    master_.reset();
}

int OpenDescriptorCount() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) ThrowSystemError("opendir /proc/self/fd");
    // The count includes ".", ".." and the descriptor of dir itself, so only differences between
    // two counts mean anything.
    int count = 0;
    while (readdir(dir) != nullptr)
        ++count;
    closedir(dir);
    return count;
}

}  // namespace testing_support

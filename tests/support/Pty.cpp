#include "Pty.hpp"

#include <asm/ioctls.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace testing_support {

namespace {
[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}
}  // namespace

Pty::Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) Fail("grantpt/unlockpt");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname_r");
    slavePath_ = name;
    probe_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (probe_ < 0) Fail("open slave");
}

Pty::~Pty() {
    if (probe_ >= 0) close(probe_);
    if (master_ >= 0) close(master_);
}

termios2 Pty::Applied() const {
    termios2 tty{};
    if (ioctl(probe_, TCGETS2, &tty) != 0) Fail("TCGETS2");
    return tty;
}

void Pty::Preset(const termios2& tty) const {
    if (ioctl(probe_, TCSETS2, &tty) != 0) Fail("TCSETS2");
}

void Pty::Send(const std::string& data) const {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(master_, data.data() + done, data.size() - done);
        if (n < 0) Fail("write master");
        done += static_cast<size_t>(n);
    }
}

std::string Pty::Receive(int firstMs, int settleMs) const {
    std::string got;
    pollfd fd{master_, POLLIN, 0};
    char buffer[4096];
    for (int wait = firstMs; poll(&fd, 1, wait) == 1 && (fd.revents & POLLIN); wait = settleMs) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

int Pty::Unread() const {
    int count = 0;
    if (ioctl(probe_, FIONREAD, &count) != 0) Fail("FIONREAD");
    return count;
}

void Pty::HangUp() {
    close(probe_);
    probe_ = -1;
    close(master_);
    master_ = -1;
}

int OpenDescriptorCount() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) Fail("opendir /proc/self/fd");
    int count = 0;
    while (readdir(dir) != nullptr)
        ++count;
    closedir(dir);
    return count;
}

}  // namespace testing_support

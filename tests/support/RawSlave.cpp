/*
 * Plays the client's end of a pseudo-terminal: opens and configures the slave, then writes whole
 * messages to it.
 */
#include "tests/support/RawSlave.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include "util/SystemError.hpp"

using namespace vz::heatmap;

namespace testing_support {

namespace {}  // namespace

UniqueFd OpenRawSlave(const std::string& path) {
    UniqueFd slave(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave) ThrowSystemError("open the slave");
    termios tty{};
    if (tcgetattr(slave.get(), &tty) != 0) ThrowSystemError("tcgetattr on the slave");
    // Raw mode stops the terminal from holding input back until a line ends and from translating
    // bytes.
    cfmakeraw(&tty);
    tty.c_cc[VMIN] = 1;
    tty.c_cc[VTIME] = 0;
    if (tcsetattr(slave.get(), TCSANOW, &tty) != 0) ThrowSystemError("tcsetattr on the slave");
    return slave;
}

void SendAll(int fd, const std::string& data) {
    for (size_t sent = 0; sent < data.size();) {
        // A write may accept fewer bytes than asked, so sent moves on by n.
        const ssize_t n = write(fd, data.data() + sent, data.size() - sent);
        if (n < 0) ThrowSystemError("write to the slave");
        sent += static_cast<size_t>(n);
    }
}

}  // namespace testing_support

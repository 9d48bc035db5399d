#include "viewer/live/TerminalSession.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vz::heatmap {

void WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            throw std::system_error(written < 0 ? errno : EIO, std::generic_category(),
                                    "writing the live view to the terminal");
        }
        done += static_cast<size_t>(written);
    }
}

namespace {

termios KeyByKey(termios mode) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_cc[VMIN] = 0;  // a read takes what has been typed and never waits
    mode.c_cc[VTIME] = 0;
    mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    return mode;
}

}  // namespace

TerminalSession::TerminalSession(const TerminalCapabilities& caps, int input, int output)
    : leave_(caps.showCursor + caps.leaveScreen), input_(input), output_(output) {
    // Without an alternate screen the last frame stays; the shell goes on below it.
    if (caps.leaveScreen.empty()) leave_ += "\r\n";
    termios mode{};
    if (input_ >= 0 && isatty(input_) == 1 && tcgetattr(input_, &mode) == 0) {
        savedInput_ = mode;
        const termios keys = KeyByKey(mode);
        tcsetattr(input_, TCSANOW, &keys);
    }
    try {
        WriteAll(output_, caps.enterScreen + caps.hideCursor + caps.clearScreen);
    } catch (...) {
        Restore();
        throw;
    }
}

void TerminalSession::Restore() noexcept {
    if (!active_) return;
    active_ = false;
    try {
        WriteAll(output_, leave_);
    } catch (const std::exception&) {
        // Nothing more can be shown on a terminal that takes no output.
    }
    if (savedInput_) tcsetattr(input_, TCSADRAIN, &*savedInput_);
}

}  // namespace vz::heatmap

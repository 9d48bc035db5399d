#pragma once

#include <termios.h>

#include <optional>
#include <string>

#include "viewer/live/Terminfo.hpp"

namespace vz::heatmap {

// Writes all of text to fd, as few calls as the kernel allows. Throws std::system_error.
void WriteAll(int fd, const std::string& text);

// The terminal as the live view uses it, from construction until Restore (or destruction):
// the alternate screen, cleared, with the cursor hidden, and the input (when it is a terminal)
// read key by key, without echo or waiting (cbreak: Ctrl-C still interrupts; Ctrl-Z does
// nothing, since a stopped live view would leave the shell on the alternate screen).
class TerminalSession {
public:
    // input is -1 for no keys.
    TerminalSession(const TerminalCapabilities& caps, int input, int output);
    ~TerminalSession() { Restore(); }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Puts everything back as it was found: main screen, cursor, input mode. Failures are
    // ignored (a terminal gone takes nothing more); a second call does nothing.
    void Restore() noexcept;

private:
    std::string leave_;  // written on the way out
    int input_, output_;
    std::optional<termios> savedInput_;
    bool active_ = true;
};

}  // namespace vz::heatmap

/*
 * Reads the terminal's control strings from terminfo into plain std::string copies, with padding
 * marks removed. LoadTerminalCapabilities sets up the terminal entry, copies what is needed and
 * frees the entry again; CursorTo later fills in a copied cup string without it.
 */
#include "viewer/live/Terminfo.hpp"

#include <cstdlib>
#include <stdexcept>

// Last: term.h defines many short lower-case macros.
#include <term.h>

namespace vz::heatmap {

namespace {

std::string StringCapability(const char* name) {
    const char* value = tigetstr(name);
    // Absent is null, not a string capability is (char*)-1.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
    return WithoutPadding(value);
}

// Terminals without a home string can still go there by cup with row 0 and column 0. Empty means
// that neither way exists, which LoadTerminalCapabilities refuses.
std::string HomeCapability() {
    const std::string home = StringCapability("home");
    if (!home.empty()) return home;
    const std::string cup = StringCapability("cup");
    if (cup.empty()) return "";
    const char* moved = tiparm(cup.c_str(), 0, 0);
    return moved == nullptr ? "" : moved;
}

std::string TerminalName() {
    const char* name = std::getenv("TERM");
    return name == nullptr ? "(TERM is not set)" : "'" + std::string(name) + "'";
}

}  // namespace

std::string WithoutPadding(const std::string& text) {
    std::string plain;
    for (size_t at = 0; at < text.size(); ++at) {
        // Padding is written as "$<5>" and would show up as text if sent as it is. A "$<" with no
        // closing '>' is kept as ordinary characters.
        if (text.compare(at, 2, "$<") == 0) {
            const size_t end = text.find('>', at);
            if (end != std::string::npos) {
                // The loop's own increment then steps past the '>'.
                at = end;
                continue;
            }
        }
        plain += text[at];
    }
    return plain;
}

std::string CursorTo(const std::string& moveTo, size_t row, size_t column) {
    if (moveTo.empty()) return "";
    // tiparm only reads the string; it needs no terminal set up.
    const char* moved = tiparm(moveTo.c_str(), static_cast<int>(row), static_cast<int>(column));
    return moved == nullptr ? "" : moved;
}

TerminalCapabilities LoadTerminalCapabilities(int fd) {
    int status = 0;
    // With a status pointer given, setupterm returns an error instead of printing a message and
    // ending the process.
    if (setupterm(nullptr, fd, &status) != 0) {  // 0 is curses.h's OK
        throw std::runtime_error("the live view needs a terminal that terminfo knows, not " +
                                 TerminalName());
    }
    TerminalCapabilities caps;
    caps.enterScreen = StringCapability("smcup");
    caps.leaveScreen = StringCapability("rmcup");
    caps.hideCursor = StringCapability("civis");
    caps.showCursor = StringCapability("cnorm");
    caps.home = HomeCapability();
    caps.clearScreen = StringCapability("clear");
    caps.clearLineEnd = StringCapability("el");
    caps.clearBelow = StringCapability("ed");
    caps.moveTo = StringCapability("cup");
    // Negative when the entry has no such number.
    caps.colours = tigetnum("colors");
    // The strings from tigetstr belong to this entry, so it may go only after the last lookup.
    // Freeing it before the check below also means that the throw leaves nothing behind.
    del_curterm(cur_term);  // everything needed is copied
    if (caps.home.empty()) {
        throw std::runtime_error("the live view needs a terminal that can move its cursor home; " +
                                 TerminalName() + " cannot");
    }
    return caps;
}

}  // namespace vz::heatmap

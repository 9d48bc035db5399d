#include "viewer/live/Screen.hpp"

#include <sys/ioctl.h>

#include <algorithm>

namespace vz::heatmap {

TerminalSize TerminalSizeOf(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0) return TerminalSize{};
    return TerminalSize{size.ws_row, size.ws_col};
}

namespace {

// The end of the CSI sequence that begins at at: its final byte is from '@' to '~'.
size_t SequenceEnd(const std::string& line, size_t at) {
    size_t end = at + 2;
    while (end < line.size() && !(line[end] >= '@' && line[end] <= '~'))
        ++end;
    return std::min(end + 1, line.size());
}

bool ContinuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

size_t AppendClipped(std::string& out, const std::string& line, size_t columns) {
    size_t cells = 0;
    for (size_t at = 0; at < line.size();) {
        if (line.compare(at, 2, "\x1b[") == 0) {
            const size_t end = SequenceEnd(line, at);
            out.append(line, at, end - at);
            at = end;
            continue;
        }
        size_t end = at + 1;
        while (end < line.size() && ContinuesCharacter(line[end]))
            ++end;
        if (columns == 0 || cells < columns) {
            out.append(line, at, end - at);
            ++cells;
        }
        at = end;
    }
    return cells;
}

void ComposeScreen(std::string& out, const std::vector<std::string>& lines, TerminalSize size,
                   const TerminalCapabilities& caps) {
    const size_t shown = size.rows == 0 ? lines.size() : std::min(lines.size(), size.rows);
    out += caps.home;
    bool full = false;  // the last line took every column: the cursor waits on its last cell
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) out += "\r\n";
        const size_t cells = AppendClipped(out, lines[i], size.columns);
        full = size.columns > 0 && cells >= size.columns;
        // Clearing from there would take the line's last cell.
        if (!full) out += caps.clearLineEnd;
    }
    if (size.rows == 0 || shown < size.rows) {
        if (full) out += "\r\n";
        out += caps.clearBelow;
    }
}

}  // namespace vz::heatmap

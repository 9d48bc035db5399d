#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/frame/Palette.hpp"

namespace testing_support {

using namespace vz::heatmap;

// One cell of a terminal as tmux's capture-pane -e gives it: its character and its 24-bit
// colours (none: the terminal's own).
struct PaneCell {
    std::string text = " ";
    std::optional<Rgb> fg, bg;
    bool inverse = false;
};
using PaneCells = std::vector<std::vector<PaneCell>>;

// Applies the parameters of one SGR sequence to pen. A 256-colour cell fails the test: the
// cells are read where 24-bit colour was asked for.
inline void ApplySgr(const std::string& parameters, PaneCell& pen) {
    std::vector<int> values;
    size_t at = 0;
    do {
        const size_t end = parameters.find(';', at);
        const std::string value = parameters.substr(at, end - at);
        values.push_back(value.empty() ? 0 : std::stoi(value));
        at = end == std::string::npos ? end : end + 1;
    } while (at != std::string::npos);
    for (size_t i = 0; i < values.size(); ++i) {
        const int v = values[i];
        if (v == 0) pen = PaneCell{};
        if (v == 7 || v == 27) pen.inverse = v == 7;
        if (v == 39) pen.fg.reset();
        if (v == 49) pen.bg.reset();
        if ((v == 38 || v == 48) && i + 4 < values.size() && values[i + 1] == 2) {
            const Rgb colour{static_cast<uint8_t>(values[i + 2]),
                             static_cast<uint8_t>(values[i + 3]),
                             static_cast<uint8_t>(values[i + 4])};
            (v == 38 ? pen.fg : pen.bg) = colour;
            i += 4;
        } else if (v == 38 || v == 48) {
            ADD_FAILURE() << "not a 24-bit colour: " << parameters;
            return;
        }
    }
}

// The cells of capture-pane -p -e output, each line filled out to columns. Colours carry on
// from cell to cell and line to line until a sequence changes them, as tmux writes them.
inline PaneCells CellsOfCapture(const std::string& capture, size_t columns) {
    PaneCells rows;
    std::vector<PaneCell> line;
    PaneCell pen;
    for (size_t at = 0; at < capture.size();) {
        if (capture[at] == '\n') {
            line.resize(std::max(columns, line.size()));
            rows.push_back(line);
            line.clear();
            ++at;
        } else if (capture.compare(at, 2, "\x1b[") == 0) {
            const size_t end = capture.find('m', at);
            ApplySgr(capture.substr(at + 2, end - at - 2), pen);
            at = end + 1;
        } else {
            size_t end = at + 1;
            while (end < capture.size() && (static_cast<uint8_t>(capture[end]) & 0xC0) == 0x80)
                ++end;
            PaneCell cell = pen;
            cell.text = capture.substr(at, end - at);
            line.push_back(cell);
            at = end;
        }
    }
    return rows;
}

// The characters of a row from column on, without the blanks at its end.
inline std::string TextOf(const std::vector<PaneCell>& row, size_t column = 0) {
    std::string text;
    for (size_t at = column; at < row.size(); ++at)
        text += row[at].text;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace testing_support

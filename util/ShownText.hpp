#pragma once

#include <cstddef>
#include <string>

namespace vz::heatmap {

// Text from outside (a device's reply, the name a device gives itself) as it may stand before
// the user's terminal, which it can then never drive: C0 and C1 controls, DEL, and the
// bidirectional overrides and isolates show as escapes ("\n", "\x1b", "\u009b", "\u202e"),
// every byte that is not part of valid UTF-8 as "\xNN", and the rest as it is.

// Appends the sequence that starts at text[at] so, and returns the bytes it took (at least 1).
size_t AppendShown(const std::string& text, size_t at, std::string& out);

// All of text so.
std::string Shown(const std::string& text);

// Text from a peer (a sensor's name from a broker's topic) as it may stand in a line of the
// terminal, one cell for each character: every byte that is not part of valid UTF-8, and
// every C0 or C1 control, DEL, bidirectional override and isolate, made one U+FFFD, so that
// it can neither drive the terminal nor shift what stands after it.
std::string OneCellEach(const std::string& text);

}  // namespace vz::heatmap

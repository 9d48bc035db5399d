#pragma once

#include <string>

namespace vz::heatmap {

// A piece as it may stand in a one-line message: at most 40 bytes of it, "..." behind the
// quote when it was cut, and escaped so that a device can never drive the user's terminal:
// C0 and C1 controls, DEL, the bidirectional overrides and isolates, and every byte that is
// not part of valid UTF-8.
std::string QuotePiece(const std::string& piece);

}  // namespace vz::heatmap

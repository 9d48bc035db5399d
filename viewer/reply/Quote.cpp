/*
 * Quotes a piece for a message, escaping it step by step through AppendShown.
 */
#include "viewer/reply/Quote.hpp"

#include "util/ShownText.hpp"

namespace vz::heatmap {

namespace {

constexpr size_t kQuotedLength = 40;

}  // namespace

std::string QuotePiece(const std::string& piece) {
    std::string quoted = "\"";
    size_t at = 0;
    // The limit counts bytes taken from piece, not bytes written, so escapes can make the result
    // longer than 40.
    while (at < piece.size() && at < kQuotedLength)
        at += AppendShown(piece, at, quoted);
    quoted += '"';
    if (at < piece.size()) quoted += "...";
    return quoted;
}

}  // namespace vz::heatmap

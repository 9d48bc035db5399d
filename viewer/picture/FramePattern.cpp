/*
 * Parse splits a text at its number mark into the part before, the part after and a least width,
 * and Fill joins them again around the number.
 */
#include "viewer/picture/FramePattern.hpp"

#include <cctype>

namespace vz::heatmap {

namespace {

// More digits than a 64-bit number has would only pad.
constexpr size_t kWidestNumber = 20;

}  // namespace

std::optional<FramePattern> FramePattern::Parse(const std::string& text) {
    FramePattern pattern;
    bool placed = false;
    for (size_t at = 0; at < text.size(); ++at) {
        std::string& out = placed ? pattern.after_ : pattern.before_;
        if (text[at] != '%') {
            out += text[at];
            continue;
        }
        if (at + 1 < text.size() && text[at + 1] == '%') {
            out += '%';
            ++at;
            continue;
        }
        size_t end = at + 1, width = 0;
        if (end < text.size() && text[end] == '0') {
            for (++end; end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]));
                 ++end) {
                width = width * 10 + static_cast<size_t>(text[end] - '0');
                // Checked at each digit, so a long run of digits cannot overflow width: "%021d" is
                // refused at 21.
                if (width > kWidestNumber) return std::nullopt;
            }
            if (width == 0) return std::nullopt;
        }
        // "%5d" ends here too: without a leading 0 the end stays on the 5, which is no "d".
        if (placed || end >= text.size() || text[end] != 'd') return std::nullopt;
        placed = true;
        pattern.width_ = width;
        at = end;
    }
    if (!placed) return std::nullopt;
    return pattern;
}

std::string FramePattern::Fill(uint64_t number) const {
    std::string digits = std::to_string(number);
    // Width 3 turns 7 into "007" and leaves 1234 whole.
    if (digits.size() < width_) digits.insert(0, width_ - digits.size(), '0');
    return before_ + digits + after_;
}

}  // namespace vz::heatmap

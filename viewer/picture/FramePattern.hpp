#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vz::heatmap {

// A file name with one place for a frame's number: "%d", or "%0Nd" for at least N digits
// padded with zeros; "%%" stands for "%". Filled here, never by printf.
class FramePattern {
public:
    // Nothing when text has no such place, more than one, or any other "%".
    static std::optional<FramePattern> Parse(const std::string& text);

    std::string Fill(uint64_t number) const;

private:
    std::string before_, after_;
    size_t width_ = 0;
};

}  // namespace vz::heatmap

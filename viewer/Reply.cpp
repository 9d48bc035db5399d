#include "Reply.hpp"

#include "Readings.hpp"
#include "Split.hpp"

namespace {
constexpr size_t kCutCharacters = 2;
}

std::vector<float> ParseReply(const std::string& reply) {
    // The size is unsigned on purpose: a one-character reply wraps and is kept whole.
    const size_t keep = reply.size() - kCutCharacters;
    return ToReadings(split(reply.substr(0, keep), "|"));
}

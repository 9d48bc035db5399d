#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "viewer/reply/Readings.hpp"

namespace testing_support {

using namespace vz::heatmap;

// What a parse of one reply came to: its readings, or the message of its bad piece.
struct Outcome {
    std::vector<float> readings;
    std::string error;  // empty when the reply parsed
};

template <typename Parse>
Outcome OutcomeOf(Parse parse, const std::string& reply) {
    try {
        return {parse(reply), ""};
    } catch (const ReplyError& e) {
        return {{}, e.what()};
    }
}

// Equal to the bit, so that a NaN equals itself and 0 differs from -0.
inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace testing_support

#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Quote.hpp"  // QuotePiece, which the messages use

// A reply the viewer cannot use; its text says what was wrong and where.
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts each piece as std::stof does. A piece that holds no number, or one out of range for
// a float, throws ReplyError naming its position (from 1) and quoting it; nothing is returned
// for a frame with a bad piece.
std::vector<float> ToReadings(const std::vector<std::string>& pieces);

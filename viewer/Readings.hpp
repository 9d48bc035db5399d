#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A reply the viewer cannot use; its text says what was wrong and where.
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Converts each piece as std::stof does. A piece that holds no number, or one out of range for
// a float, throws ReplyError naming its position (from 1) and quoting it; nothing is returned
// for a frame with a bad piece.
std::vector<float> ToReadings(const std::vector<std::string>& pieces);

// A piece as it may stand in a one-line message: at most 40 characters, control characters
// escaped, "..." behind the quote when it was cut.
std::string QuotePiece(const std::string& piece);

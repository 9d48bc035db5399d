#pragma once

#include <string>
#include <vector>

// The pieces of text that are each followed by delimiter, in order; whatever follows the last
// delimiter is dropped, and empty pieces are kept. Throws std::invalid_argument for an empty
// delimiter, which would otherwise match without end.
std::vector<std::string> split(std::string text, std::string delimiter);

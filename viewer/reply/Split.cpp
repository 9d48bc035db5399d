#include "viewer/reply/Split.hpp"

#include <stdexcept>

std::vector<std::string> split(std::string text, std::string delimiter) {
    if (delimiter.empty()) {
        throw std::invalid_argument("split: the delimiter is empty");
    }
    // Counting first makes one allocation of the exact size instead of a growing series.
    size_t count = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos;
         at = text.find(delimiter, at + delimiter.size())) {
        ++count;
    }
    std::vector<std::string> pieces;
    pieces.reserve(count);
    // Walk a position forward instead of erasing from the front: linear in the text's length.
    size_t start = 0;
    for (size_t end = text.find(delimiter); end != std::string::npos;
         end = text.find(delimiter, start)) {
        pieces.emplace_back(text, start, end - start);
        start = end + delimiter.size();
    }
    return pieces;
}

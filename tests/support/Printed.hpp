#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace testing_support {

// How much of a program's output a failure's message shows: a failing test never floods the
// terminal with what a program printed for a minute, however much that was.
constexpr size_t kShownLines = 20;
constexpr size_t kShownBytes = 4000;

// The last count lines of printed (and of those at most kShownBytes), behind a line that says
// how much came before.
inline std::string LastLines(const std::string& printed, size_t count = kShownLines) {
    // The final line feed ends the last line; each one before it starts a line.
    size_t start = 0;
    for (size_t at = printed.size(), seen = 0; at > 0; --at) {
        if (printed[at - 1] == '\n' && at != printed.size() && ++seen == count) {
            start = at;
            break;
        }
    }
    start = std::max(start, printed.size() > kShownBytes ? printed.size() - kShownBytes : 0);
    if (start == 0) return printed;
    return "[" + std::to_string(start) + " bytes before these]\n" + printed.substr(start);
}

// printed is expected, byte for byte; a failure says where they part and shows the last lines
// of each instead of the whole.
inline ::testing::AssertionResult PrintedExactly(const std::string& printed,
                                                 const std::string& expected) {
    if (printed == expected) return ::testing::AssertionSuccess();
    const auto parted =
        std::mismatch(printed.begin(), printed.end(), expected.begin(), expected.end());
    const size_t at = static_cast<size_t>(parted.first - printed.begin());
    return ::testing::AssertionFailure()
           << "printed " << printed.size() << " bytes, expected " << expected.size()
           << "; they part at byte " << at << ", after:\n"
           << LastLines(printed.substr(0, at), 3) << "\nthe end of what was printed:\n"
           << LastLines(printed) << "\nthe end of what was expected:\n"
           << LastLines(expected);
}

}  // namespace testing_support

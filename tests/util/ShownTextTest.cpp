// A peer's text made safe for a line of the terminal: what is valid and printable stays, and
// each byte or character that could drive the terminal or is not UTF-8 becomes one U+FFFD.
#include <gtest/gtest.h>

#include "util/ShownText.hpp"

using namespace vz::heatmap;

TEST(OneCellEach, KeepsPrintableUtf8AndReplacesEachFaultOnce) {
    struct Case {
        std::string text, safe;
    };
    const std::string r = "\uFFFD";
    const Case cases[] = {
        {"host1/ttyACM0", "host1/ttyACM0"},
        {"Küche \u6771\u4eac \U0001F525 a\u00a0b", "Küche \u6771\u4eac \U0001F525 a\u00a0b"},
        {"a\x1b[2Jb", "a" + r + "[2Jb"},                                 // ESC
        {"\n\t\x7f" + std::string(1, '\0') + "z", r + r + r + r + "z"},  // C0, DEL, NUL
        {"\xc2\x80x\xc2\x9b"
         "2J\xc2\x9f",
         r + "x" + r + "2J" + r},  // C1 as U+0080..U+009F
        {"a\x9b"
         "31mb",
         "a" + r + "31mb"},                                  // raw CSI byte
        {"\xc0\xaf|\xe0\x80\xaf", r + r + "|" + r + r + r},  // overlong forms
        {"\xed\xa0\x80", r + r + r},                         // a surrogate
        {"\xf4\x90\x80\x80", r + r + r + r},                 // beyond U+10FFFF
        {"x\xe6\x9d", "x" + r + r},                          // cut at the end
        {"\xe6\x9dy\xf0\x9f", r + r + "y" + r + r},          // cut before more
        {"\xff\xfe", r + r},
        {"ab\u202ecd\u2066", "ab" + r + "cd" + r},  // bidi override, isolate
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneCellEach(c.text), c.safe) << Shown(c.text);
}

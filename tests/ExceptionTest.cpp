/*
 * Checks that an Exception joins its file, line and message as "file:line: message", and that a
 * handler for std::runtime_error gets this joined text too.
 */
#include "Tavrel/Exception.hpp"

#include <gtest/gtest.h>

using vz::Tavrel::Exception;

TEST(Exception, ComposesFileLineAndMessage) {
    struct Case {
        const char* file;
        int line;
        const char* message;
        const char* text;
    };
    // An empty message still leaves the colon and the space, and a negative line number keeps its
    // sign.
    const Case cases[] = {
        {"a", 7, "b", "a:7: b"},
        {"a", 7, "", "a:7: "},
        {"src/x.cpp", -12, "m", "src/x.cpp:-12: m"},
        {"f", 1000, "two words", "f:1000: two words"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Exception(c.file, c.line, c.message).what(), c.text);
    }
}

TEST(Exception, CaughtAsRuntimeErrorStillGivesComposedText) {
    try {
        throw Exception("a", 7, "b");
    } catch (const std::runtime_error& e) {
        // what() is virtual, so the base reference still reaches the joined text.
        EXPECT_STREQ(e.what(), "a:7: b");
        // The base holds the bare message.
        EXPECT_STREQ(e.std::runtime_error::what(), "b");
        return;
    }
    FAIL() << "not caught as std::runtime_error";
}

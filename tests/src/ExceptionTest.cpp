/*
 * Checks how the port library's errors read and how they are told apart. Exception must join file,
 * line and message into the text that what() returns, while staying catchable as
 * std::runtime_error. IsTransferError is given just a reference to std::exception and must
 * recognise one error code by its value and category together.
 */
#include <Tavrel/Exception.hpp>

#include <gtest/gtest.h>

#include <future>
#include <system_error>

#include <Tavrel/SerialPort.hpp>

using vz::Tavrel::Exception;
using vz::Tavrel::IsTransferError;
using vz::Tavrel::kTransferErrorValue;

TEST(Exception, ComposesFileLineAndMessage) {
    struct Case {
        const char* file;
        int line;
        const char* message;
        const char* text;
    };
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

// what() is virtual, so a handler for the base still gets the composed text. The qualified call
// below skips that dispatch and reads what the base stored.
TEST(Exception, CaughtAsRuntimeErrorStillGivesComposedText) {
    try {
        throw Exception("a", 7, "b");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "a:7: b");
        // The base holds the bare message.
        EXPECT_STREQ(e.std::runtime_error::what(), "b");
        return;
    }
    FAIL() << "not caught as std::runtime_error";
}

TEST(TransferError, IsValue14InTheSystemCategoryOnly) {
    EXPECT_EQ(kTransferErrorValue, 14);  // EFAULT, whatever the real cause of a failed transfer
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool isTransferError;
    };
    // The near misses include the right number in another category, the right category with
    // another number, and 14 as a mere line number or text.
    const Case cases[] = {
        {"value 14, system",
         std::make_exception_ptr(std::system_error(kTransferErrorValue, std::system_category())),
         true},
        {"with a text", std::make_exception_ptr(std::system_error(14, std::system_category(), "x")),
         true},
        {"value 14, generic",
         std::make_exception_ptr(std::system_error(14, std::generic_category())), false},
        {"value 5, system", std::make_exception_ptr(std::system_error(5, std::system_category())),
         false},
        {"future error",
         std::make_exception_ptr(std::future_error(std::future_errc::broken_promise)), false},
        {"runtime_error", std::make_exception_ptr(std::runtime_error("14")), false},
        {"port Exception", std::make_exception_ptr(Exception("src/x.cpp", 14, "14")), false},
    };
    for (const Case& c : cases) {
        try {
            // Rethrowing keeps the dynamic type, which a copy into a std::exception would slice
            // off.
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            EXPECT_EQ(IsTransferError(e), c.isTransferError) << c.name;
        }
    }
}

/*
 * Runs an action and turns its outcome into a test result: success if it throws the library's
 * exception with the expected message behind a source position, otherwise a failure that says what
 * happened instead.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "Tavrel/Exception.hpp"

namespace testing_support {

// As ThrowsPortException, for throw sites in any of the library's source files.
inline ::testing::AssertionResult ThrowsLibraryException(const std::function<void()>& action,
                                                         const std::string& message) {
    try {
        action();
    } catch (const vz::Tavrel::Exception& e) {
        const std::string text = e.what();
        // From "src/Port.cpp:12: bad" the match takes everything up to "bad", which is the suffix
        // compared below.
        static const std::regex prefix("^src/[A-Za-z]+\\.cpp:[1-9][0-9]*: ");
        std::smatch match;
        if (!std::regex_search(text, match, prefix)) {
            return ::testing::AssertionFailure() << "no file:line prefix in: " << text;
        }
        if (match.suffix().str() != message) {
            return ::testing::AssertionFailure() << "message is \"" << match.suffix().str()
                                                 << "\", expected \"" << message << "\"";
        }
        return ::testing::AssertionSuccess();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw another type: " << e.what();
    }
    // Reached when the action returned normally.
    return ::testing::AssertionFailure() << "nothing thrown";
}

}  // namespace testing_support

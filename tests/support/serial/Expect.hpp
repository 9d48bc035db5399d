#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include <Tavrel/Exception.hpp>

namespace testing_support {

// The text of the Exception that action throws, behind a file:line prefix that prefix matches,
// or a failure naming what happened instead.
inline ::testing::AssertionResult ThrowsExceptionFrom(const std::regex& prefix,
                                                      const std::function<void()>& action,
                                                      const std::string& message) {
    try {
        action();
    } catch (const vz::Tavrel::Exception& e) {
        const std::string text = e.what();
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
    return ::testing::AssertionFailure() << "nothing thrown";
}

// The Exception of a throw site in src/SerialPort.cpp.
inline ::testing::AssertionResult ThrowsPortException(const std::function<void()>& action,
                                                      const std::string& message) {
    static const std::regex prefix("^src/SerialPort\\.cpp:[1-9][0-9]*: ");
    return ThrowsExceptionFrom(prefix, action, message);
}

// The Exception of a throw site in any of the library's source files.
inline ::testing::AssertionResult ThrowsLibraryException(const std::function<void()>& action,
                                                         const std::string& message) {
    static const std::regex prefix("^src/[A-Za-z]+\\.cpp:[1-9][0-9]*: ");
    return ThrowsExceptionFrom(prefix, action, message);
}

}  // namespace testing_support

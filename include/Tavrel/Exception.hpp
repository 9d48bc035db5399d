#pragma once

#include <stdexcept>
#include <string>

namespace vz {
namespace Tavrel {

// The library's own error: the text leads with the source file and line that threw, so a caller
// who only prints what() can still find the cause.
class Exception : public std::runtime_error {
public:
    Exception(const char* file, int line, const std::string& message)
        : std::runtime_error(message),
          text_(std::string(file) + ":" + std::to_string(line) + ": " + message) {}

    ~Exception() override {}

    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

}  // namespace Tavrel
}  // namespace vz

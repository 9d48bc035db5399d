#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

// Asks condition again every few milliseconds until it holds (true) or limit has passed
// (false).
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace testing_support

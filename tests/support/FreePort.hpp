#pragma once

#include <cstdint>

namespace testing_support {

// A port on the loopback interface that nobody listens on just now (the kernel's pick for
// port 0).
uint16_t FreeLoopbackPort();

}  // namespace testing_support

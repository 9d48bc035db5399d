#pragma once

#include <asm/termbits.h>

namespace testing_support {

// Every TCSETS2 the test binary makes passes through a recorder before reaching the kernel.
// A pseudo-terminal forces 8 data bits and no parity whatever it is given, so character size
// and parity can only be checked on the record the port sent.
struct Tcsets2Record {
    int calls = 0;
    termios2 last{};
};

const Tcsets2Record& RecordedTcsets2();
void ResetRecordedTcsets2();

}  // namespace testing_support

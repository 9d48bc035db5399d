#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

// Runs action with files limited to limit bytes, as a full disk would leave them.
template <typename Action>
void WithFilesLimitedTo(rlim_t limit, Action action) {
    signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG instead
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    action();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
}

}  // namespace testing_support

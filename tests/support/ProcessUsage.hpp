#pragma once

#include <sys/types.h>

namespace testing_support {

// What a running process has used so far, from /proc: what a busy loop or a poll that is too
// eager makes grow.
struct ProcessUsage {
    long reads = 0;            // read system calls (syscr)
    long ticks = 0;            // CPU time, user and system, in clock ticks
    long sleeps = 0;           // voluntary context switches: each wait, each sleep
    long residentKiB = 0;      // memory resident now (VmRSS)
    long peakResidentKiB = 0;  // the most ever resident (VmHWM)
};

ProcessUsage UsageOf(pid_t pid);

}  // namespace testing_support

/*
 * Samples a process through /proc: keyed values come from io and status, CPU time from fixed
 * positions in stat. The files are read one after another, so a sample of a running process is not
 * a single instant.
 */
#include "tests/support/ProcessUsage.hpp"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace testing_support {

namespace {

// Compares whole words, so "voluntary_ctxt_switches:" does not match the
// "nonvoluntary_ctxt_switches:" line. Gives -1 when the file cannot be opened or the key is
// absent.
long FieldOf(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    long value = -1;
    for (std::string word; in >> word;) {
        if (word == key) in >> value;
    }
    return value;
}

long TicksOf(pid_t pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // The name in parentheses may hold blanks; the fields after it are plain.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Reads fields 3 to 13, eleven words, which leaves utime (14) and stime (15) next.
    for (int i = 3; i <= 13; ++i)
        rest >> field;  // state .. cmajflt
    rest >> utime >> stime;
    return utime + stime;
}

}  // namespace

ProcessUsage UsageOf(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    ProcessUsage usage;
    usage.reads = FieldOf(proc + "/io", "syscr:");
    usage.ticks = TicksOf(pid);
    usage.sleeps = FieldOf(proc + "/status", "voluntary_ctxt_switches:");
    usage.residentKiB = FieldOf(proc + "/status", "VmRSS:");
    usage.peakResidentKiB = FieldOf(proc + "/status", "VmHWM:");
    return usage;
}

}  // namespace testing_support

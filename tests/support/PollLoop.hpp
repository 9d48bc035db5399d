#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include <Tavrel/SerialPort.hpp>

// The simplest wirings of the loop, which the tests, the benchmarks and the fuzzer drive
// directly.
namespace testing_support {

// Turns one complete reply into a frame on out: cuts its last two characters, splits it at
// "|", converts every piece, then draws. A bad piece throws before anything is drawn.
void DrawReply(const std::string& reply, std::ostream& out);

// Requests and draws frames on out without end, or frameLimit frames. Errors are thrown.
void RunPollLoop(vz::Tavrel::SerialPort& port, std::ostream& out,
                 std::optional<uint64_t> frameLimit = std::nullopt);

}  // namespace testing_support

#include "PollLoop.hpp"

#include "Draw.hpp"
#include "Readings.hpp"
#include "Split.hpp"

using vz::Tavrel::SerialPort;

void AwaitReply(SerialPort& port, std::string& accumulator) {
    size_t searched = 0;  // bytes already known to hold no "@"
    while (accumulator.find('@', searched) == std::string::npos) {
        if (accumulator.size() >= kMaxReplyBytes) {
            throw ReplyError("the reply grew to 1 MiB (" + std::to_string(kMaxReplyBytes) +
                             " bytes) without the \"@\" that ends it");
        }
        searched = accumulator.size();
        port.Read(accumulator);
    }
}

void DrawReply(const std::string& reply, std::ostream& out) {
    // The size is unsigned on purpose: a one-character reply wraps and is kept whole.
    const size_t keep = reply.size() - 2;
    const std::vector<float> readings = ToReadings(split(reply.substr(0, keep), "|"));
    DrawFrame(readings, out);
}

void RunPollLoop(SerialPort& port, std::ostream& out, std::optional<uint64_t> frameLimit) {
    std::string accumulator;
    for (uint64_t frame = 0; !frameLimit || frame < *frameLimit; ++frame) {
        port.Write("@");
        AwaitReply(port, accumulator);
        DrawReply(accumulator, out);
        if (!out) {
            throw std::runtime_error("writing the frame to the output failed");
        }
        accumulator.clear();
    }
}

/*
 * Wires the reply parser to the frame drawing, for one reply held in memory or for a loop that
 * takes its replies from a serial port.
 */
#include "tests/support/PollLoop.hpp"

#include "viewer/loop/RunFrames.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/source/PortReplies.hpp"
#include "viewer/term/ScrollDrawer.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

using namespace vz::heatmap;

using vz::Tavrel::SerialPort;

namespace testing_support {

void DrawReply(const std::string& reply, std::ostream& out) {
    DrawFrame(ParseReply(reply), out);
}

void RunPollLoop(SerialPort& port, std::ostream& out, std::optional<uint64_t> frameLimit) {
    PortReplies replies(port);
    ScrollDrawer drawer(out);
    LoopSettings settings;
    // Whatever else LoopSettings holds keeps its default.
    settings.frameLimit = frameLimit;
    RunFrames(replies, drawer, settings);
}

}  // namespace testing_support

#include "PortReplies.hpp"

#include "PollLoop.hpp"

bool PortReplies::Next(std::string& reply) {
    port_.Write("@");
    reply.clear();  // keeps its capacity: one allocation for the whole run
    AwaitReply(port_, reply, pacer_);
    return true;
}

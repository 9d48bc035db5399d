#pragma once

#include <string>
#include <vector>

// The readings of one complete reply: its last two characters cut, the rest split at "|",
// every piece converted. A bad piece throws ReplyError (Readings.hpp).
std::vector<float> ParseReply(const std::string& reply);

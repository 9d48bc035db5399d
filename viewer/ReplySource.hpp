#pragma once

#include <string>

// Where complete replies come from: the sensor on its port, or a recording.
class ReplySource {
public:
    virtual ~ReplySource() = default;
    // Replaces reply with the next complete one (everything received up to and including the
    // read that brought its "@"). False when there are no more.
    virtual bool Next(std::string& reply) = 0;
};

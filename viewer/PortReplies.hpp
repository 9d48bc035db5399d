#pragma once

#include "ReadPacer.hpp"
#include "ReplySource.hpp"
#include "Tavrel/SerialPort.hpp"

// The sensor's protocol: one "@" request, then reads until the reply's "@" has arrived.
class PortReplies : public ReplySource {
public:
    explicit PortReplies(vz::Tavrel::SerialPort& port) : port_(port) {}
    bool Next(std::string& reply) override;

private:
    vz::Tavrel::SerialPort& port_;
    ReadPacer pacer_;  // learns the line from one reply to the next
};

/*
 * Parses the broker's byte stream as MQTT fixed headers and skips the bodies, keeping its place
 * between calls, so a packet may be split anywhere across chunks. Take gathers the type and the
 * length bytes, HeaderDone judges the finished header, and the first fault stays and stops all
 * further parsing.
 */
#include "mqtt/link/IncomingCheck.hpp"

#include <algorithm>

namespace vz::heatmap {

namespace {

constexpr uint8_t kConnack = 0x20;
constexpr uint64_t kConnackLength = 2;
constexpr int kLongestLengthBytes = 4;

// A TLS alert or handshake record begins 15 03 or 16 03; no MQTT packet a broker sends first
// does.
bool IsTlsRecord(bool first, uint8_t type, uint8_t second) {
    return first && (type == 0x15 || type == 0x16) && second == 0x03;
}

}  // namespace

std::optional<std::string> IncomingCheck::Take(const char* bytes, size_t size) {
    // Stays 0 when the packet at fault began in an earlier chunk, since then nothing in this one
    // precedes it.
    sound_ = 0;
    for (size_t at = 0; at < size && !fault_; ++at) {
        if (inBody_) {
            const uint64_t skip = std::min<uint64_t>(bodyLeft_, size - at);
            bodyLeft_ -= skip;
            // One less than skipped, because the loop's own step adds the last; skip is at least 1
            // here, as inBody_ is only set with bytes left.
            at += skip - 1;
            if (bodyLeft_ == 0) {
                inBody_ = false;
                ++packets_;
            }
            continue;
        }
        const auto byte = static_cast<uint8_t>(bytes[at]);
        if (headerAt_ == 0) {
            sound_ = at;
            type_ = byte;
            remaining_ = 0;
        } else if (IsTlsRecord(packets_ == 0 && headerAt_ == 1, type_, byte)) {
            tls_ = true;
            fault_ = "it speaks TLS on this port: use mqtts://";
            continue;
        } else {
            // Seven bits per byte, lowest first: 0x80 0x01 gives 0 + (1 << 7) = 128.
            remaining_ |= static_cast<uint64_t>(byte & 0x7f) << (7 * (headerAt_ - 1));
            if ((byte & 0x80) == 0) {
                fault_ = HeaderDone();
                continue;
            }
            if (headerAt_ == kLongestLengthBytes) {
                fault_ = "a packet whose length runs over 4 bytes; not MQTT";
            }
        }
        ++headerAt_;
    }
    return fault_;
}

std::optional<std::string> IncomingCheck::HeaderDone() {
    // headerAt_ does not yet count the length byte just read, hence the 1: a CONNACK gives 2 + 1 +
    // 1 = 4.
    const uint64_t size = remaining_ + 1 + static_cast<uint64_t>(headerAt_);
    headerAt_ = 0;
    if (packets_ == 0 && (type_ != kConnack || remaining_ != kConnackLength)) {
        if (type_ != kConnack) {
            return "the first packet is not a CONNACK (type " + std::to_string(type_ >> 4) +
                   "); not an MQTT broker?";
        }
        return "a CONNACK of " + std::to_string(size) + " bytes (it has 4)";
    }
    if (size > largest_) {
        return "a packet of " + std::to_string(size) + " bytes, over --mqtt-max-packet (" +
               std::to_string(largest_) + ")";
    }
    inBody_ = remaining_ > 0;
    bodyLeft_ = remaining_;
    // A packet without a body is whole already; the body branch in Take would never count it.
    if (!inBody_) ++packets_;
    return std::nullopt;
}

}  // namespace vz::heatmap

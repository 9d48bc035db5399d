#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vz::heatmap {

// The largest packet MQTT can frame: a remaining length of 268,435,455 bytes behind its five
// bytes of fixed header.
constexpr uint64_t kLargestMqttPacket = 268435455 + 5;
constexpr uint64_t kDefaultMaxPacket = 2 * 1024 * 1024;

// Follows the packets a broker sends, byte by byte, and says what is wrong as soon as a fixed
// header shows it: the first packet is not a CONNACK of its 4 bytes, a remaining length runs
// over 4 bytes, or a packet is over the largest allowed. Nothing of the packet need have come
// but its header, so nothing is held for a packet that is refused.
class IncomingCheck {
public:
    explicit IncomingCheck(uint64_t largestPacket) : largest_(largestPacket) {}

    // The fault in these next bytes of the stream, as the end of "broker HOST:PORT: ...", or
    // nothing while all is well. After a fault, the check says it again for any bytes.
    std::optional<std::string> Take(const char* bytes, size_t size);
    // After a fault: how many of the last bytes taken came before the packet at fault.
    size_t Sound() const { return sound_; }
    // A whole CONNACK has come.
    bool Acknowledged() const { return packets_ > 0; }
    // The first bytes were a TLS record: the port speaks TLS.
    bool AnsweredInTls() const { return tls_; }

private:
    std::optional<std::string> HeaderDone();

    uint64_t largest_;
    uint64_t packets_ = 0;    // whole packets seen
    uint8_t type_ = 0;        // the first byte of the packet under way
    int headerAt_ = 0;        // bytes of its fixed header seen; 0: a new packet comes
    uint64_t remaining_ = 0;  // its remaining length, as far as it is read
    uint64_t bodyLeft_ = 0;   // once its header is whole, the bytes of it still to come
    bool inBody_ = false;
    bool tls_ = false;
    size_t sound_ = 0;
    std::optional<std::string> fault_;
};

}  // namespace vz::heatmap

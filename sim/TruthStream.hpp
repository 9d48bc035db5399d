#pragma once

#include <cstdint>
#include <string>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// The true counts written into a FIFO, a terminal or another device as a stream: never waiting
// on its reader, so that the sensor's replies never wait either. What the reader has not taken
// waits, up to a bound; a line that would pass it is dropped, as is every line while a FIFO has
// no reader (a reader that comes gets the header first). The first drop is said on standard
// error, and how many there were at the end.
class TruthStream {
public:
    // Throws std::runtime_error naming the node when it cannot be written (a FIFO without a
    // reader yet can).
    TruthStream(const std::string& path, const std::string& header);
    ~TruthStream();
    TruthStream(const TruthStream&) = delete;
    TruthStream& operator=(const TruthStream&) = delete;

    void Write(const std::string& line);

private:
    bool Open();
    void Flush();
    void Drop();

    std::string path_, header_;
    UniqueFd fd_;
    std::string waiting_;  // written, not yet taken
    uint64_t dropped_ = 0;
};

}  // namespace vz::heatmap

#include "viewer/source/OpenTerminalOnly.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vz::heatmap {

void OpenTerminalOnly(vz::Tavrel::SerialPort& port, const std::string& device) {
    // Non-blocking, so that a FIFO with no writer or a modem line without carrier cannot stall
    // the look. It stays open until the port is, so a real device sees no extra hang-up.
    const int probe = open(device.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe >= 0 && !isatty(probe)) {
        const std::string why = std::strerror(errno);
        close(probe);
        throw std::runtime_error(device + " is not a serial device (" + why + ")");
    }
    try {
        port.Open();
    } catch (...) {
        if (probe >= 0) close(probe);
        throw;
    }
    if (probe >= 0) close(probe);
}

}  // namespace vz::heatmap

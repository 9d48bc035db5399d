/*
 * Exclusivity is set before the open; the flush comes after it, once there is a device to drain.
 */
#include "viewer/source/SensorPort.hpp"

#include "viewer/source/OpenTerminalOnly.hpp"

namespace vz::heatmap {

void OpenSensorPort(vz::Tavrel::SerialPort& port, const std::string& device) {
    port.SetExclusive(true);
    OpenTerminalOnly(port, device);
    port.FlushInput();
}

}  // namespace vz::heatmap

/*
 * Opens the sensor's port, asking for exclusive use before the open and flushing input after it.
 */
#include "SensorPort.hpp"

#include "DeviceCheck.hpp"

void OpenSensorPort(vz::Tavrel::SerialPort& port, const std::string& device) {
    port.SetExclusive(true);
    OpenTerminalOnly(port, device);
    port.FlushInput();
}

#pragma once

#include <string>
#include <vector>

namespace vz {
namespace Tavrel {

// A serial device the kernel knows. Every field is empty where it does not apply.
struct PortInfo {
    std::string path;          // devRoot + "/" + the tty's name, e.g. "/dev/ttyACM0"
    std::string driver;        // e.g. "cdc_acm", "ftdi_sio", "serial8250"
    std::string vendorId;      // USB only: 4 lower-case hex digits, as sysfs writes them
    std::string productId;     // USB only
    std::string manufacturer;  // USB only, when the device names it
    std::string product;       // USB only, when the device names it
    std::string serialNumber;  // USB only, when the device has one
    std::string byId;          // the serial/by-id link under devRoot naming it, if any
};

// The serial devices in sysfsRoot's class/tty, sorted by path: every tty with a device behind
// it (so no pseudo-terminals or virtual consoles), except ports whose type reads 0 (reserved
// by the 8250 driver where no UART answers). Nothing is opened. Missing or unreadable entries
// are left out; a tree without class/tty gives an empty list.
std::vector<PortInfo> ListPorts(const std::string& sysfsRoot = "/sys",
                                const std::string& devRoot = "/dev");

}  // namespace Tavrel
}  // namespace vz

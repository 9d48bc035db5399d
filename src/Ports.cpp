#include <Tavrel/Ports.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>

namespace vz {
namespace Tavrel {

namespace {

namespace fs = std::filesystem;

// What is read of an attribute at most: the page that sysfs itself fills.
constexpr size_t kAttributeBytes = 4096;

// The first line of a sysfs attribute, or empty when there is none. Only a plain file is read,
// and only its first page: a tree handed in may hold a FIFO that nobody writes, a device that
// never ends (/dev/zero) or a file of any size.
std::string Attribute(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    std::string text;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.resize(kAttributeBytes);
        ssize_t got = -1;
        do {
            got = read(fd, text.data(), text.size());
        } while (got < 0 && errno == EINTR);
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    close(fd);
    return text.substr(0, text.find('\n'));
}

// The last part of where a link of a device directory points ("driver", "subsystem"), or
// empty when there is no such link.
std::string LinkName(const fs::path& device, const char* link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(device / link, error);
    return error ? std::string() : target.filename().string();
}

std::string DriverOf(const fs::path& device) {
    return LinkName(device, "driver");
}

// Since Linux 6.5 a UART's tty hangs below devices of the serial core's own bus (a port and
// its controller, drivers "port" and "ctrl"); the device above them names the hardware.
fs::path HardwareDevice(fs::path device) {
    while (LinkName(device, "subsystem") == "serial-base" && device.has_relative_path()) {
        device = device.parent_path();
    }
    return device;
}

// The nearest directory at or above device that holds idVendor: the USB device. Empty for a
// device on another bus.
fs::path UsbDeviceAbove(fs::path device, const fs::path& sysfsRoot) {
    std::error_code error;
    for (; device.has_relative_path() && device != sysfsRoot; device = device.parent_path()) {
        if (fs::exists(device / "idVendor", error)) {
            return device;
        }
    }
    return {};
}

// Where each link of devRoot/serial/by-id points, as a path under devRoot.
std::map<fs::path, std::string> ByIdLinks(const std::string& devRoot) {
    std::map<fs::path, std::string> links;
    const fs::path folder = fs::path(devRoot) / "serial" / "by-id";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error) {
            links[(folder / target).lexically_normal()] =
                devRoot + "/serial/by-id/" + entry.path().filename().string();
        }
    }
    return links;
}

void DescribeUsb(PortInfo& port, const fs::path& device, const fs::path& usb) {
    port.vendorId = Attribute(usb / "idVendor");
    port.productId = Attribute(usb / "idProduct");
    port.manufacturer = Attribute(usb / "manufacturer");
    port.product = Attribute(usb / "product");
    port.serialNumber = Attribute(usb / "serial");
    if (port.driver.empty()) {
        // The interface is the directory just below the USB device on the way to the tty.
        fs::path interface = device;
        while (interface.parent_path() != usb && interface.has_relative_path()) {
            interface = interface.parent_path();
        }
        port.driver = DriverOf(interface);
    }
}

// The port behind one entry of class/tty, or nothing when it is not a serial device.
std::optional<PortInfo> Describe(const fs::path& tty, const fs::path& sysfsRoot,
                                 const std::string& devRoot) {
    std::error_code error;
    const fs::path device = fs::canonical(tty / "device", error);
    if (error || (fs::exists(tty / "type", error) && Attribute(tty / "type") == "0")) {
        return std::nullopt;
    }
    PortInfo port;
    port.path = devRoot + "/" + tty.filename().string();
    port.driver = DriverOf(HardwareDevice(device));
    const fs::path usb = UsbDeviceAbove(device, sysfsRoot);
    if (!usb.empty()) {
        DescribeUsb(port, device, usb);
    }
    return port;
}

}  // namespace

std::vector<PortInfo> ListPorts(const std::string& sysfsRoot, const std::string& devRoot) {
    std::error_code error;
    const fs::path root = fs::canonical(sysfsRoot, error);
    std::vector<PortInfo> ports;
    if (error) {
        return ports;
    }
    const std::map<fs::path, std::string> byId = ByIdLinks(devRoot);
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "class" / "tty", error)) {
        std::optional<PortInfo> port = Describe(entry.path(), root, devRoot);
        if (!port) {
            continue;
        }
        const auto link = byId.find(fs::path(port->path).lexically_normal());
        if (link != byId.end()) {
            port->byId = link->second;
        }
        ports.push_back(*port);
    }
    std::sort(ports.begin(), ports.end(),
              [](const PortInfo& a, const PortInfo& b) { return a.path < b.path; });
    return ports;
}

}  // namespace Tavrel
}  // namespace vz

/*
 * Builds a temporary folder with a sys and a dev tree that imitate what Linux shows for serial
 * ports. The constructor makes the folder, lets one method per kind of port add its devices, then
 * fills dev; the destructor removes it all. Each port gets a device folder under sys/devices and a
 * link to it in sys/class/tty, and those with hardware also get device and driver links, so a
 * reader can walk from a tty's name up to its hardware.
 */
#include "tests/support/serial/FakeSysfs.hpp"

#include <stdlib.h>

#include <fstream>
#include <system_error>

#include "util/SystemError.hpp"

namespace testing_support {

namespace fs = std::filesystem;

FakeSysfs::FakeSysfs() {
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "fake-sysfs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) vz::heatmap::ThrowSystemError("mkdtemp");
    top_ = pattern;
    // Must be set before AddCdcAcm and AddFtdi, which build their paths on it.
    usbBus_ = top_ / "sys/devices/pci0000:00/0000:00:14.0/usb1";
    AddCdcAcm();
    AddFtdi();
    AddUarts();
    AddSerialBaseUart();
    AddVirtualTtys();
    const fs::path dev = top_ / "dev";
    // These are empty regular files, not device nodes. ptyp0 is in sys/class/tty but gets no entry
    // here.
    for (const char* name : {"ttyACM0", "ttyUSB0", "ttyS0", "ttyS1", "ttyS2", "tty0", "ptmx"}) {
        Write(dev / name, "");
    }
    Link(dev / "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", dev / "ttyUSB0");
}

// The tty hangs below the USB interface, which the cdc_acm driver holds.
void FakeSysfs::AddCdcAcm() {
    AddUsbDevice("1-2", "2341", "0043", "Arduino (www.arduino.cc)", "Uno", "");
    // The interface folder lies inside the device's folder, so its parent is where idVendor and
    // the other USB attributes are found.
    const fs::path interface = usbBus_ / "1-2/1-2:1.0";
    Link(interface / "driver", Driver("usb", "cdc_acm"));
    Link(interface / "tty/ttyACM0/device", interface);
    AddClassTty("ttyACM0", interface / "tty/ttyACM0");
}

// The tty hangs below a usb-serial port, which hangs below the interface.
void FakeSysfs::AddFtdi() {
    AddUsbDevice("1-3", "0403", "6001", "FTDI", "FT232R USB UART", "A50285BI");
    const fs::path interface = usbBus_ / "1-3/1-3:1.0";
    const fs::path port = interface / "ttyUSB0";
    Link(interface / "driver", Driver("usb", "ftdi_sio"));
    // The port and the interface each have a driver link, to folders of the same name on two
    // different buses.
    Link(port / "driver", Driver("usb-serial", "ftdi_sio"));
    Link(port / "tty/ttyUSB0/device", port);
    AddClassTty("ttyUSB0", port / "tty/ttyUSB0");
}

// The platform UART driver: one port with a 16550A (type 4), one reserved (type 0).
void FakeSysfs::AddUarts() {
    const fs::path serial8250 = top_ / "sys/devices/platform/serial8250";
    Link(serial8250 / "driver", Driver("platform", "serial8250"));
    // Both ports share one device and driver, so apart from the name only the type file tells them
    // apart.
    for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, std::pair{"ttyS1", "0"}}) {
        Link(serial8250 / "tty" / name / "device", serial8250);
        Write(serial8250 / "tty" / name / "type", std::string(type) + "\n");
        AddClassTty(name, serial8250 / "tty" / name);
    }
}

// A UART of a kernel with the serial core's own bus: the tty's device is a serial-base port
// below a serial-base controller below the hardware, a PNP device of the driver "serial".
void FakeSysfs::AddSerialBaseUart() {
    const fs::path pnp = top_ / "sys/devices/pnp0/00:01";
    const fs::path controller = pnp / "00:01:0";
    const fs::path port = controller / "00:01:0.0";
    Link(pnp / "driver", Driver("pnp", "serial"));
    Link(controller / "driver", Driver("serial-base", "ctrl"));
    Link(port / "driver", Driver("serial-base", "port"));
    // Only these two get a subsystem link, which marks them as serial-base devices; pnp above them
    // has none. The link's target exists already, as Driver made folders below it.
    for (const fs::path& device : {controller, port}) {
        Link(device / "subsystem", top_ / "sys/bus/serial-base");
    }
    Link(port / "tty/ttyS2/device", port);
    Write(port / "tty/ttyS2/type", "4\n");
    AddClassTty("ttyS2", port / "tty/ttyS2");
}

// No device behind these.
void FakeSysfs::AddVirtualTtys() {
    for (const char* name : {"tty0", "ptmx", "ptyp0"}) {
        const fs::path folder = top_ / "sys/devices/virtual/tty" / name;
        Write(folder / "dev", "4:0\n");
        AddClassTty(name, folder);
    }
}

fs::path FakeSysfs::Driver(const std::string& bus, const std::string& name) const {
    const fs::path driver = top_ / "sys/bus" / bus / "drivers" / name;
    // Does nothing when the folder exists, so several devices can share a driver.
    fs::create_directories(driver);
    return driver;
}

FakeSysfs::~FakeSysfs() {
    // Taking an error code keeps remove_all from throwing file system errors out of the
    // destructor. It removes symbolic links without following them.
    std::error_code ignored;
    fs::remove_all(top_, ignored);
}

void FakeSysfs::Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

void FakeSysfs::Link(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
    // The target is written relative to the link's own folder: from dev/serial/by-id to
    // dev/ttyUSB0 it becomes ../../ttyUSB0. A link that already exists makes create_symlink throw,
    // so each can be made only once.
    fs::create_symlink(target.lexically_relative(link.parent_path()), link);
}

void FakeSysfs::AddUsbDevice(const std::string& name, const std::string& vendor,
                             const std::string& product, const std::string& manufacturer,
                             const std::string& productName, const std::string& serial) {
    const fs::path device = usbBus_ / name;
    Write(device / "idVendor", vendor + "\n");
    Write(device / "idProduct", product + "\n");
    Write(device / "manufacturer", manufacturer + "\n");
    Write(device / "product", productName + "\n");
    // A device without a serial number has no serial file at all, rather than an empty one.
    if (!serial.empty()) Write(device / "serial", serial + "\n");
}

void FakeSysfs::AddClassTty(const std::string& name, const fs::path& ttyFolder) {
    fs::create_directories(ttyFolder);
    Link(top_ / "sys/class/tty" / name, ttyFolder);
}

}  // namespace testing_support

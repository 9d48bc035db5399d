/*
 * Builds a temporary folder tree that imitates the parts of Linux sysfs and /dev that describe
 * serial ports, and removes it on destruction. The constructor makes the top folder first, since
 * the helpers place their files below it. It then adds two USB adapters, a platform UART and some
 * virtual ttys, and links each tty folder from sys/class/tty.
 */
#include "FakeSysfs.hpp"

#include <stdlib.h>

#include <fstream>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

FakeSysfs::FakeSysfs() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real name.
    std::string pattern = (fs::temp_directory_path() / "fake-sysfs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    top_ = pattern;
    const fs::path sys = top_ / "sys";
    const fs::path dev = top_ / "dev";
    usbBus_ = sys / "devices/pci0000:00/0000:00:14.0/usb1";
    const fs::path usbDrivers = sys / "bus/usb/drivers";

    // CDC-ACM: the tty hangs below the interface, which the cdc_acm driver holds.
    AddUsbDevice("1-2", "2341", "0043", "Arduino (www.arduino.cc)", "Uno", "");
    const fs::path acmInterface = usbBus_ / "1-2/1-2:1.0";
    fs::create_directories(usbDrivers / "cdc_acm");
    Link(acmInterface / "driver", usbDrivers / "cdc_acm");
    // Following sys/class/tty/ttyACM0/device leads to the interface, whose parent folder holds
    // idVendor and the other USB files.
    Link(acmInterface / "tty/ttyACM0/device", acmInterface);
    AddClassTty("ttyACM0", acmInterface / "tty/ttyACM0");

    // FTDI: the tty hangs below a usb-serial port, which hangs below the interface.
    AddUsbDevice("1-3", "0403", "6001", "FTDI", "FT232R USB UART", "A50285BI");
    const fs::path ftdiInterface = usbBus_ / "1-3/1-3:1.0";
    const fs::path ftdiPort = ftdiInterface / "ttyUSB0";
    fs::create_directories(usbDrivers / "ftdi_sio");
    fs::create_directories(sys / "bus/usb-serial/drivers/ftdi_sio");
    Link(ftdiInterface / "driver", usbDrivers / "ftdi_sio");
    // The port and the interface each have a driver link, so a walk upwards from the tty meets the
    // usb-serial one first.
    Link(ftdiPort / "driver", sys / "bus/usb-serial/drivers/ftdi_sio");
    Link(ftdiPort / "tty/ttyUSB0/device", ftdiPort);
    AddClassTty("ttyUSB0", ftdiPort / "tty/ttyUSB0");

    // The platform UART driver: one port with a 16550A (type 4), one reserved (type 0).
    const fs::path serial8250 = sys / "devices/platform/serial8250";
    fs::create_directories(sys / "bus/platform/drivers/serial8250");
    Link(serial8250 / "driver", sys / "bus/platform/drivers/serial8250");
    for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, std::pair{"ttyS1", "0"}}) {
        // Both ports point at the same device folder, so only their type files tell them apart.
        Link(serial8250 / "tty" / name / "device", serial8250);
        Write(serial8250 / "tty" / name / "type", std::string(type) + "\n");
        AddClassTty(name, serial8250 / "tty" / name);
    }

    // Virtual ttys: no device behind them.
    for (const char* name : {"tty0", "ptmx", "ptyp0"}) {
        const fs::path folder = sys / "devices/virtual/tty" / name;
        Write(folder / "dev", "4:0\n");
        AddClassTty(name, folder);
    }

    // ptyp0 is left out, so it has a class entry but no node in dev.
    for (const char* name : {"ttyACM0", "ttyUSB0", "ttyS0", "ttyS1", "tty0", "ptmx"}) {
        Write(dev / name, "");
    }
    Link(dev / "serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", dev / "ttyUSB0");
}

FakeSysfs::~FakeSysfs() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(top_, ignored);
}

void FakeSysfs::Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The target is stored relative to the link's folder: sys/class/tty/ttyS0 holds
// ../../devices/platform/serial8250/tty/ttyS0.
void FakeSysfs::Link(const fs::path& link, const fs::path& target) {
    fs::create_directories(link.parent_path());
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
    // An empty serial leaves the file out altogether, as for the Uno above.
    if (!serial.empty()) Write(device / "serial", serial + "\n");
}

void FakeSysfs::AddClassTty(const std::string& name, const fs::path& ttyFolder) {
    fs::create_directories(ttyFolder);
    Link(top_ / "sys/class/tty" / name, ttyFolder);
}

}  // namespace testing_support

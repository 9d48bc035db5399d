#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A sysfs tree and a /dev tree in a temporary folder, laid out as the kernel and udev lay them
// out, holding:
//   ttyACM0  a USB CDC-ACM board: the tty's device is the USB interface (driver cdc_acm),
//            whose parent, the USB device, has idVendor 2341, idProduct 0043, manufacturer
//            "Arduino (www.arduino.cc)", product "Uno" and no serial; no by-id link;
//   ttyUSB0  a USB FTDI adapter: the tty's device is the usb-serial port below the interface
//            (driver ftdi_sio), the USB device has 0403, 6001, "FTDI", "FT232R USB UART",
//            serial "A50285BI"; by-id link usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0;
//   ttyS0    a 16550 UART of the platform serial8250 driver, type 4;
//   ttyS1    a port the same driver reserved without a UART, type 0;
//   ttyS2    a UART of the PNP driver "serial" below the serial core's own devices (a
//            serial-base port and controller, as since Linux 6.5), type 4;
//   tty0, ptmx, ptyp0  virtual ttys without a device.
// Removed again with the object.
class FakeSysfs {
public:
    FakeSysfs();
    ~FakeSysfs();
    FakeSysfs(const FakeSysfs&) = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    std::string sysfsRoot() const { return (top_ / "sys").string(); }
    std::string devRoot() const { return (top_ / "dev").string(); }

    // A file with text in it, its folders made as needed.
    static void Write(const std::filesystem::path& file, const std::string& text);
    // A relative symbolic link at link pointing at target, as sysfs and udev make them.
    static void Link(const std::filesystem::path& link, const std::filesystem::path& target);

private:
    void AddCdcAcm();
    void AddFtdi();
    void AddUarts();
    void AddSerialBaseUart();
    void AddVirtualTtys();
    // The folder of a driver on a bus, made as needed.
    std::filesystem::path Driver(const std::string& bus, const std::string& name) const;
    void AddUsbDevice(const std::string& name, const std::string& vendor,
                      const std::string& product, const std::string& manufacturer,
                      const std::string& productName, const std::string& serial);
    void AddClassTty(const std::string& name, const std::filesystem::path& ttyFolder);

    std::filesystem::path top_;
    std::filesystem::path usbBus_;
};

}  // namespace testing_support

// Listing serial devices, on a fake sysfs and /dev tree only.
#include <Tavrel/Ports.hpp>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/serial/FakeSysfs.hpp"

using testing_support::FakeSysfs;
using vz::Tavrel::ListPorts;
using vz::Tavrel::PortInfo;

namespace {

void ExpectPort(const PortInfo& got, const PortInfo& want) {
    SCOPED_TRACE(want.path);
    EXPECT_EQ(got.path, want.path);
    EXPECT_EQ(got.driver, want.driver);
    EXPECT_EQ(got.vendorId, want.vendorId);
    EXPECT_EQ(got.productId, want.productId);
    EXPECT_EQ(got.manufacturer, want.manufacturer);
    EXPECT_EQ(got.product, want.product);
    EXPECT_EQ(got.serialNumber, want.serialNumber);
    EXPECT_EQ(got.byId, want.byId);
}

}  // namespace

TEST(Ports, SerialDevicesWithEveryFieldSortedByPath) {
    FakeSysfs tree;
    const std::string dev = tree.devRoot();
    const PortInfo want[] = {
        {dev + "/ttyACM0", "cdc_acm", "2341", "0043", "Arduino (www.arduino.cc)", "Uno", "", ""},
        {dev + "/ttyS0", "serial8250", "", "", "", "", "", ""},
        {dev + "/ttyS2", "serial", "", "", "", "", "", ""},
        {dev + "/ttyUSB0", "ftdi_sio", "0403", "6001", "FTDI", "FT232R USB UART", "A50285BI",
         dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
    };
    const std::vector<PortInfo> ports = ListPorts(tree.sysfsRoot(), dev);
    ASSERT_EQ(ports.size(), std::size(want));
    for (size_t i = 0; i < ports.size(); ++i) {
        ExpectPort(ports[i], want[i]);
    }
}

// The tty's own device may have no driver link; the USB interface's then names the driver.
TEST(Ports, DriverFallsBackToTheUsbInterface) {
    FakeSysfs tree;
    const std::filesystem::path port =
        std::filesystem::path(tree.sysfsRoot()) / "class/tty/ttyUSB0/device";
    std::filesystem::remove(std::filesystem::canonical(port) / "driver");
    for (const PortInfo& info : ListPorts(tree.sysfsRoot(), tree.devRoot())) {
        if (info.path == tree.devRoot() + "/ttyUSB0") {
            EXPECT_EQ(info.driver, "ftdi_sio");
            return;
        }
    }
    FAIL() << "ttyUSB0 not listed";
}

TEST(Ports, ByIdLinksAreMatchedByWhereTheyPoint) {
    FakeSysfs tree;
    const std::filesystem::path byId = std::filesystem::path(tree.devRoot()) / "serial/by-id";
    // An absolute link, and one to a device that is not a serial port: only the first counts.
    std::filesystem::create_symlink(tree.devRoot() + "/ttyACM0", byId / "usb-Arduino_Uno-if00");
    std::filesystem::create_symlink("../../tty0", byId / "not-a-port");
    const std::vector<PortInfo> ports = ListPorts(tree.sysfsRoot(), tree.devRoot());
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[0].byId, tree.devRoot() + "/serial/by-id/usb-Arduino_Uno-if00");
    EXPECT_EQ(ports[1].byId, "");
}

TEST(Ports, TreesWithoutTtysGiveNothing) {
    FakeSysfs tree;
    EXPECT_TRUE(ListPorts(tree.sysfsRoot() + "/devices", tree.devRoot()).empty());
    EXPECT_TRUE(ListPorts(tree.sysfsRoot() + "/no-such-folder", tree.devRoot()).empty());
    // Without a /dev tree the ports are still listed, only without by-id links.
    const std::vector<PortInfo> ports = ListPorts(tree.sysfsRoot(), "/no-such-dev");
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(ports[3].path, "/no-such-dev/ttyUSB0");
    EXPECT_EQ(ports[3].byId, "");
}

// The public headers must live beside <termios.h> in one program.
#include <termios.h>

#include <stdlib.h>

#include <Tavrel/Exception.hpp>
#include <Tavrel/Ports.hpp>
#include <Tavrel/SerialPort.hpp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The result is main's exit status, so each failed check ends the program with 1 after one line
// saying which.
int Fail(const char* what) {
    std::printf("consumer: %s\n", what);
    return 1;
}

// A sysfs tree with one UART, ttyS3 of the serial8250 driver; true when ListPorts finds it.
bool ListsAFakeUart() {
    namespace fs = std::filesystem;
    // mkdtemp writes the name it picks over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/consumer-sysfs-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    const fs::path root = folder;
    const fs::path uart = root / "devices/platform/serial8250";
    fs::create_directories(root / "bus/platform/drivers/serial8250");
    fs::create_directories(uart / "tty/ttyS3");
    fs::create_directories(root / "class/tty");
    // A relative target resolves from the directory holding the link: three steps up from
    // devices/platform/serial8250 is the root, and the rest leads down to the driver.
    fs::create_symlink("../../../bus/platform/drivers/serial8250", uart / "driver");
    // Three steps up from tty/ttyS3 is devices/platform, so device leads back to the UART's
    // directory, where the driver link lies.
    fs::create_symlink("../../../serial8250", uart / "tty/ttyS3/device");
    fs::create_symlink("../../devices/platform/serial8250/tty/ttyS3", root / "class/tty/ttyS3");
    // The dev directory is never created: the path expected below is only a name under this
    // prefix.
    const auto ports = vz::Tavrel::ListPorts(root.string(), (root / "dev").string());
    fs::remove_all(root);
    return ports.size() == 1 && ports[0].path == (root / "dev/ttyS3").string() &&
           ports[0].driver == "serial8250";
}

}  // namespace

int main() {
    vz::Tavrel::SerialPort port;
    try {
        port.Open();
        return Fail("Open without a path succeeded");
    } catch (const vz::Tavrel::Exception& e) {
        // The prefix is the path inside the source tree, wherever that tree was built.
        if (std::strncmp(e.what(), "src/SerialPort.cpp:", 19) != 0 ||
            std::strstr(e.what(), "file path has not been assigned") == nullptr) {
            return Fail(e.what());
        }
        // IsTransferError is tested both ways: it must be false here and true for the system_error
        // built below.
        if (vz::Tavrel::IsTransferError(e)) {
            return Fail("the open error counted as a transfer error");
        }
    }
    if (port.GetState() != vz::Tavrel::State::CLOSED) {
        return Fail("not CLOSED after a failed Open");
    }
    const std::system_error transfer(vz::Tavrel::kTransferErrorValue, std::system_category());
    if (!vz::Tavrel::IsTransferError(transfer)) {
        return Fail("the transfer error was not recognised");
    }
    if (!ListsAFakeUart()) {
        return Fail("ListPorts did not find the fake UART");
    }
    std::puts("consumer: ok");
    return 0;
}

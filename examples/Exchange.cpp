// A request and its reply with a board on a serial port, start to end.
//
//   example-exchange                   lists the serial ports
//   example-exchange PORT [REQUEST]    sends REQUEST (default "?") and a line feed to the board
//                                      on PORT and prints the line it answers
//
// The port is opened for this program alone, the board is reset through DTR (a pulse that
// restarts boards such as the Arduino Uno), whatever it sent before is dropped, and the reply
// is read up to its line feed within a deadline.
#include <Tavrel/Ports.hpp>
#include <Tavrel/SerialPort.hpp>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

using namespace vz::Tavrel;
using namespace std::chrono_literals;

namespace {

int ListAllPorts() {
    const std::vector<PortInfo> ports = ListPorts();
    if (ports.empty()) {
        std::cout << "no serial ports\n";
    }
    for (const PortInfo& port : ports) {
        std::cout << port.path << "  " << port.driver;
        if (!port.vendorId.empty()) {
            std::cout << "  " << port.vendorId << ":" << port.productId << "  " << port.manufacturer
                      << " " << port.product;
        }
        std::cout << "\n";
    }
    return 0;
}

// DTR low, then high again; then the board's boot loader needs a moment. A line without
// modem lines (a pseudo-terminal, some adapters) cannot be reset this way: say so and go on,
// the exchange may still work.
void ResetBoard(SerialPort& port) {
    try {
        port.SetDtr(false);
        std::this_thread::sleep_for(100ms);
        port.SetDtr(true);
        std::this_thread::sleep_for(1500ms);
    } catch (const Exception& e) {
        std::cerr << "not reset: " << e.what() << "\n";
    }
}

int Exchange(const std::string& path, const std::string& request) {
    SerialPort port(path, BaudRate::B_115200);
    port.SetTimeout(100);
    port.SetExclusive(true);  // another program on the same board would garble the exchange
    port.Open();
    ResetBoard(port);
    port.FlushBoth();
    port.Write(request + "\n");
    std::string reply;
    if (!port.ReadUntil(reply, '\n', 2s)) {
        std::cerr << "no reply within 2 s (got \"" << reply << "\")\n";
        return 1;
    }
    // Bytes after the line feed came in the same read; this exchange does not need them.
    std::cout << "reply: " << reply.substr(0, reply.find('\n')) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2) {
            return ListAllPorts();
        }
        return Exchange(argv[1], argc > 2 ? argv[2] : "?");
    } catch (const std::exception& e) {
        std::cerr << "example-exchange: " << e.what() << "\n";
        return 1;
    }
}

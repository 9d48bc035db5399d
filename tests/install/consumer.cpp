// The public headers must live beside <termios.h> in one program.
#include <termios.h>

#include <Tavrel/Exception.hpp>
#include <Tavrel/SerialPort.hpp>
#include <cstdio>
#include <cstring>

int main() {
    vz::Tavrel::SerialPort port;
    try {
        port.Open();
    } catch (const vz::Tavrel::Exception& e) {
        if (std::strstr(e.what(), "file path has not been assigned") != nullptr &&
            port.GetState() == vz::Tavrel::State::CLOSED) {
            std::puts("consumer: ok");
            return 0;
        }
    }
    std::puts("consumer: unexpected behaviour");
    return 1;
}

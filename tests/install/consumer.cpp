// The public headers must live beside <termios.h> in one program.
#include <termios.h>

#include <Tavrel/Exception.hpp>
#include <Tavrel/SerialPort.hpp>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

int Fail(const char* what) {
    std::printf("consumer: %s\n", what);
    return 1;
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
    std::puts("consumer: ok");
    return 0;
}

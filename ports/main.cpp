// tavrel-ports [--sysfs DIR] [--dev DIR]: the serial devices of this machine as a table.
#include <Tavrel/Ports.hpp>
#include <cstring>
#include <iostream>
#include <string>

#include "PortTable.hpp"

int main(int argc, char** argv) {
    std::string sysfsRoot = "/sys";
    std::string devRoot = "/dev";
    for (int i = 1; i < argc; i += 2) {
        const bool valued = i + 1 < argc;
        if (valued && std::strcmp(argv[i], "--sysfs") == 0) {
            sysfsRoot = argv[i + 1];
        } else if (valued && std::strcmp(argv[i], "--dev") == 0) {
            devRoot = argv[i + 1];
        } else {
            std::cerr << "usage: tavrel-ports [--sysfs DIR] [--dev DIR]\n";
            return 2;
        }
    }
    std::cout << FormatPortTable(vz::Tavrel::ListPorts(sysfsRoot, devRoot));
    return 0;
}

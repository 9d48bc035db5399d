// tavrel-ports: the serial devices of this machine as a table.
#include <Tavrel/Ports.hpp>
#include <iostream>
#include <string>

#include "cli/CommandLine.hpp"
#include "ports/PortTable.hpp"

using namespace vz::heatmap;

int main(int argc, char** argv) {
    std::string sysfsRoot = "/sys";
    std::string devRoot = "/dev";
    const auto app =
        MakeCommandLine("tavrel-ports",
                        "Lists the serial devices the kernel knows: path, USB vendor and product, "
                        "manufacturer, product and serial number.");
    // The option writes straight into the variable, and capture_default_str takes the value it
    // holds at this moment for the help text, so the default must be assigned before.
    app->add_option("--sysfs", sysfsRoot, "read the kernel's devices from this sysfs tree")
        ->type_name("DIR")
        ->capture_default_str();
    app->add_option("--dev", devRoot, "the device folder that the paths are made in")
        ->type_name("DIR")
        ->capture_default_str();
    if (auto status = ParseCommandLine(*app, argc, argv)) return *status;
    try {
        // The table is complete before anything is written, so a failure while listing leaves
        // standard output empty and ends in the handler below.
        std::cout << FormatPortTable(vz::Tavrel::ListPorts(sysfsRoot, devRoot));
    } catch (const std::exception& failure) {
        return ReportFailure("tavrel-ports", failure.what(), 1);
    }
    return 0;
}

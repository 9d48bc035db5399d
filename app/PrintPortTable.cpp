/*
 * Prints the table and flushes it before testing the stream, so that a full disk is noticed here
 * and not after a successful exit.
 */
#include "app/PrintPortTable.hpp"

#include <Tavrel/Ports.hpp>
#include <stdexcept>

#include "ports/PortTable.hpp"

namespace vz::heatmap {

void PrintPortTable(std::ostream& out) {
    out << FormatPortTable(vz::Tavrel::ListPorts()) << std::flush;
    if (!out) throw std::runtime_error("writing the table of ports to the output failed");
}

}  // namespace vz::heatmap

#include <iostream>
#include <string>

#include "Viewer.hpp"

namespace {
// Written in one piece so that the message is never split.
int Fail(const std::string& what) {
    const std::string line = "heatmap: " + what + "\n";
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    return 1;
}
}  // namespace

int main() {
    try {
        RunViewer(kSensorDevice, std::cout);
    } catch (const std::exception& failure) {
        return Fail(DescribeFailure(failure, kSensorDevice));
    } catch (...) {
        return Fail("unknown error");
    }
    return 0;
}

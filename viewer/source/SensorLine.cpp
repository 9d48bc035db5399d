#include "viewer/source/SensorLine.hpp"

namespace vz::heatmap {

using namespace vz::Tavrel;

void ApplySensorSettings(SerialPort& port, uint32_t baud) {
    // The table speed where it applies, so the default line is set exactly as it always was.
    if (baud == kSensor.line.baud) {
        port.SetBaudRate(BaudRate::B_460800);
    } else {
        port.SetBaudRate(baud);
    }
    port.SetNumDataBits(NumDataBits::EIGHT);
    port.SetParity(Parity::NONE);
    port.SetNumStopBits(NumStopBits::ONE);
    port.SetTimeout(kSensor.line.timeoutMs);
}

}  // namespace vz::heatmap

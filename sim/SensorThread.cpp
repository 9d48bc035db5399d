#include "sim/SensorThread.hpp"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace vz::heatmap {

void RunBesideSensor(PtyPair& pty, const std::function<void(const std::atomic<bool>& stop)>& serve,
                     const std::function<void()>& client) {
    std::atomic<bool> stop{false};
    std::optional<std::string> sensorFailure;  // read only once the thread is joined
    std::thread sensor([&] {
        try {
            serve(stop);
        } catch (const std::exception& e) {
            sensorFailure = e.what();
            pty.HangUp();
        }
    });
    std::exception_ptr clientFailure;
    try {
        client();
    } catch (...) {
        clientFailure = std::current_exception();
    }
    stop = true;
    sensor.join();
    // A client that failed with the sensor failed because of it.
    if (sensorFailure) throw std::runtime_error("the simulated sensor failed: " + *sensorFailure);
    if (clientFailure) std::rethrow_exception(clientFailure);
}

}  // namespace vz::heatmap

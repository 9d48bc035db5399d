// A client beside the sensor's thread, as heatmap-demo runs the viewer: a failing sensor must
// end the client instead of leaving it waiting for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/Viewer.hpp"
#include "sim/Sensor.hpp"
#include "sim/SensorThread.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;

namespace {

using Serve = std::function<void(PtyPair&, const std::atomic<bool>&)>;

// Serves with both numbers of the pace at zero. A limit of 2 makes ServeSensor return after two
// frames, so that a case can throw afterwards; std::nullopt leaves stop as the way to end it.
void ServeFrames(PtyPair& pty, const std::atomic<bool>& stop, std::optional<uint64_t> limit) {
    ServeSensor(pty.master(), SensorPace{0, 0}, limit, stop);
}

// One run of both sides. linesDrawn counts the line ends in the output at 24 a frame: 2 frames
// give 48, 3 give 72.
struct Case {
    const char* what;
    Serve serve;
    bool clientFails;
    std::optional<uint64_t> clientFrames;  // nothing: the viewer runs until it fails
    std::string thrown;                    // empty: nothing is
    size_t linesDrawn;
};

}  // namespace

TEST(RunBesideSensor, AFailingSensorEndsTheClient) {
    const Case cases[] = {
        {"the sensor fails at once",
         [](PtyPair&, const std::atomic<bool>&) { throw std::runtime_error("injected fault"); },
         false, std::nullopt, "the simulated sensor failed: injected fault", 0},
        {"the sensor fails after two frames",
         [](PtyPair& pty, const std::atomic<bool>& stop) {
             ServeFrames(pty, stop, 2);
             throw std::runtime_error("injected fault");
         },
         false, std::nullopt, "the simulated sensor failed: injected fault", 48},
        {"the client fails on its own",
         [](PtyPair& pty, const std::atomic<bool>& stop) { ServeFrames(pty, stop, std::nullopt); },
         true, std::nullopt, "the client's fault", 0},
        {"neither fails",
         [](PtyPair& pty, const std::atomic<bool>& stop) { ServeFrames(pty, stop, std::nullopt); },
         false, 3, "", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        pty.HoldSlave();
        std::ostringstream out;
        std::string thrown;
        // The run gets a thread of its own so that the test can time it. thrown and out belong to
        // that thread until run.get() returns; reading them earlier would be a data race.
        auto run = std::async(std::launch::async, [&] {
            try {
                RunBesideSensor(
                    pty, [&](const std::atomic<bool>& stop) { c.serve(pty, stop); },
                    [&] {
                        // Thrown before the viewer starts, hence no lines. The sensor has no frame
                        // limit in this case, so it must be told to stop before the run can
                        // finish.
                        if (c.clientFails) throw std::runtime_error("the client's fault");
                        RunViewer(pty.slavePath(), out, c.clientFrames);
                    });
            } catch (const std::exception& e) {
                thrown = e.what();
            }
        });
        // Without this limit a client left waiting would hang the test: run.get() blocks until the
        // run ends, and so does the destructor of a future from std::async.
        if (run.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the client still waits after 10 s";
            pty.HangUp();  // ends the client, so that the test can go on
        }
        run.get();
        EXPECT_EQ(thrown, c.thrown);
        const std::string drawn = out.str();
        EXPECT_EQ(static_cast<size_t>(std::count(drawn.begin(), drawn.end(), '\n')), c.linesDrawn);
    }
}

// 100,000 frames through the viewer's own set-up and poll loop, from the simulated sensor
// answering at once: memory and descriptors must stay flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <streambuf>
#include <thread>

#include "app/Viewer.hpp"
#include "sim/Sensor.hpp"
#include "tests/support/Pty.hpp"

using namespace vz::heatmap;

namespace {

constexpr uint64_t kFrames = 100000;
constexpr uint64_t kWarmFrames = 1000;

// statm counts in pages, and its second number is the resident set. With pages of 4096 bytes, 3000
// pages give 12000 KiB.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Sample {
    long residentKiB = 0;
    int descriptors = 0;
};

// Discards the drawing, counting the line ends (24 flushes a frame) to take samples while the
// loop runs: after the warm-up and at the last frame.
class SamplingSink : public std::streambuf {
public:
    Sample warm, last;
    uint64_t flushes = 0;

protected:
    // Claiming that all characters were taken keeps the stream good; a smaller count, or eof from
    // overflow, would set badbit.
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    int sync() override {
        ++flushes;
        // Each sample is taken once, at flush 24000 and at flush 2400000.
        if (flushes == kWarmFrames * 24) warm = Take();
        if (flushes == kFrames * 24) last = Take();
        return 0;
    }

private:
    // The braces evaluate from left to right, and ResidentKiB has closed statm by the time
    // descriptors are counted, so the count does not include it.
    static Sample Take() { return {ResidentKiB(), testing_support::OpenDescriptorCount()}; }
};

}  // namespace

TEST(Soak, HundredThousandFramesStayFlat) {
    PtyPair pty;
    pty.HoldSlave();
    std::atomic<bool> stop{false};
    std::thread sensor([&] { ServeSensor(pty.master(), SensorPace{0, 0}, std::nullopt, stop); });
    SamplingSink sink;
    std::ostream out(&sink);
    const auto start = std::chrono::steady_clock::now();
    // An exception must not skip the join below: destroying a std::thread that is still joinable
    // ends the process.
    try {
        RunViewer(pty.slavePath(), out, kFrames);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stop = true;
    sensor.join();

    // With fewer flushes a sample would still hold its zeros, and the comparisons below would mean
    // nothing.
    ASSERT_EQ(sink.flushes, kFrames * 24);
    const long growth = sink.last.residentKiB - sink.warm.residentKiB;
    std::printf(
        "soak: %llu frames in %.1f s (%.0f frames/s); resident %ld KiB after %llu "
        "frames, %ld KiB at the end (growth %ld KiB); descriptors %d then %d\n",
        static_cast<unsigned long long>(kFrames), seconds, kFrames / seconds, sink.warm.residentKiB,
        static_cast<unsigned long long>(kWarmFrames), sink.last.residentKiB, growth,
        sink.warm.descriptors, sink.last.descriptors);
    RecordProperty("resident_growth_kib", static_cast<int>(growth));
    // 1 MiB over 99000 frames is about 10 bytes a frame, so a leak of 16 bytes a frame, about 1547
    // KiB, fails.
    EXPECT_LE(growth, 1024);
    EXPECT_EQ(sink.last.descriptors, sink.warm.descriptors);
}

// A new output is one file and one line of the list: this file is the throwaway output, the
// line is in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/Viewer.hpp"
#include "app/outputs/OutputDriver.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/TempDir.hpp"
#include "viewer/keep/RecordingWriter.hpp"

using namespace vz::heatmap;

namespace {

// What the throwaway output was given.
struct Kept {
    std::vector<uint64_t> numbers;
    size_t detected = 0;  // frames that carried the detector's findings
    int finished = 0;
};
// Shared with the test through a global, because RunViewer has the driver create the output and
// the test never holds it.
Kept kept;

class KeepingOutput : public FrameOutput {
public:
    void Write(const Frame& frame) override {
        kept.numbers.push_back(frame.number);
        kept.detected += frame.detection.has_value() ? 1 : 0;
    }
    // Counted rather than flagged, so that a second call would show as well as a missing one.
    void Finish() override { ++kept.finished; }
};

// A driver with no options of its own: its Open ignores what it is given and returns an output
// every time.
struct ThrowawayDriver : NoChecks {
    struct Options {};
    static constexpr Opens kOpens = Opens::kAfterLive;
    static void AddOptions(CLI::App&, ViewerOptions&) {}
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions&, OutputRun&) {
        return std::make_unique<KeepingOutput>();
    }
};

}  // namespace

TEST(OutputList, AnOutputAddedInOneLineGetsEveryFrameBesideTheOthers) {
    testing_support::TempDir dir;
    {
        // The writer is gone before the replay starts; it leaves three frames that differ by their
        // shift.
        RecordingWriter writer(dir / "r", false);
        for (int shift = 0; shift < 3; ++shift)
            writer.Write(testing_support::KnownReply(shift), std::chrono::system_clock::now());
    }
    for (const bool detect : {false, true}) {
        // Clears the counts of the previous run, which would otherwise add to this one.
        kept = Kept{};
        ViewerOptions options;
        options.replay = dir / "r";
        options.speed = 0;
        options.detect = detect;
        // The flag turns into 0 or 1, so each run writes a file of its own.
        options.csv = dir / ("numbers-" + std::to_string(detect) + ".csv");
        std::vector<OutputDriver> outputs = ViewerOutputs::Entries();
        // Added to this local vector only, behind the usual outputs.
        outputs.push_back(DriverOf<ThrowawayDriver>());  // the one line
        std::ostringstream out;
        RunViewer(options, out, outputs);
        EXPECT_EQ(kept.numbers, (std::vector<uint64_t>{1, 2, 3})) << detect;
        EXPECT_EQ(kept.detected, detect ? 3u : 0u) << "the detector is in front of every output";
        EXPECT_EQ(kept.finished, 1) << detect;
        const std::string drawn = out.str();
        const std::string numbers = testing_support::ReadFile(options.csv);
        // Three frames of 24 lines make 72.
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 3 * 24) << "the others still drew";
        // One heading line and one line for each frame.
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), '\n'), 1 + 3) << "and wrote";
    }
}

// The viewer's per-frame work, without the line: parsing a reply in place, and by the letter of
// its steps (split, then convert the strings); drawing, and the whole reply-to-frame step.
// Parsing also runs on a reply ten times as long.
#include <benchmark/benchmark.h>

#include <streambuf>

#include "sim/Scene.hpp"
#include "tests/support/PollLoop.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/reply/Split.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

using namespace vz::heatmap;
using testing_support::DrawReply;

namespace {

// A reply of copies x 768 readings, as the sensor sends it.
std::string Reply(int copies) {
    Scene scene;
    std::vector<float> readings;
    for (int i = 0; i < copies; ++i) {
        const std::vector<float> frame = scene.NextFrame();
        readings.insert(readings.end(), frame.begin(), frame.end());
    }
    return FormatReply(readings);
}

// The same, cut as the viewer cuts it.
std::string CutReply(int copies) {
    const std::string reply = Reply(copies);
    return reply.substr(0, reply.size() - 2);
}

// Takes everything and keeps nothing, like /dev/null.
class Discard : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void BM_ParseReply(benchmark::State& state) {
    const std::string reply = Reply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseReply(reply));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ParseReply)->Arg(1)->Arg(10);

// The parse of --keep-going, which also refuses anything after a piece's number.
void BM_ParseReplyStrictly(benchmark::State& state) {
    const std::string reply = Reply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseReplyStrictly(reply));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ParseReplyStrictly)->Arg(1)->Arg(10);

void BM_ParseReplyBySplit(benchmark::State& state) {
    const std::string reply = Reply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseReplyBySplit(reply));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ParseReplyBySplit)->Arg(1)->Arg(10);

void BM_Split(benchmark::State& state) {
    const std::string text = CutReply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(split(text, "|"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Split)->Arg(1)->Arg(10);

void BM_ToReadings(benchmark::State& state) {
    const std::vector<std::string> pieces = split(CutReply(static_cast<int>(state.range(0))), "|");
    for (auto _ : state)
        benchmark::DoNotOptimize(ToReadings(pieces));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pieces.size()));
}
BENCHMARK(BM_ToReadings)->Arg(1)->Arg(10);

void BM_DrawFrame(benchmark::State& state) {
    const std::vector<float> readings = ParseReply(Reply(1));
    Discard discard;
    std::ostream out(&discard);
    for (auto _ : state)
        DrawFrame(readings, out);
}
BENCHMARK(BM_DrawFrame);

void BM_DrawReply(benchmark::State& state) {
    Scene scene;
    const std::string reply = FormatReply(scene.NextFrame());
    Discard discard;
    std::ostream out(&discard);
    for (auto _ : state)
        DrawReply(reply, out);
}
BENCHMARK(BM_DrawReply);

// The picture of a frame at the default scale, as --snapshot writes it (SMALL) and as a
// publisher sends it every second (QUICK).
void BM_FramePng(benchmark::State& state) {
    Scene scene;
    const Grid grid = Arrange(scene.NextFrame(), Flip::NONE, Rotation::R0);
    const PngEffort effort = state.range(0) == 0 ? PngEffort::SMALL : PngEffort::QUICK;
    size_t bytes = 0;
    for (auto _ : state)
        bytes = EncodeFramePng(grid, Range{}, 20, false, effort).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FramePng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

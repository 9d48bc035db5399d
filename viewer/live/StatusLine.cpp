#include "viewer/live/StatusLine.hpp"

#include <cmath>
#include <cstdio>

#include "viewer/term/ShadeGlyphs.hpp"

namespace vz::heatmap {

namespace {

// The lower edges of the shade bands and the end of the last; GlyphFor draws them.
constexpr float kBandEdges[] = {20, 25, 29, 33, 37};
constexpr size_t kBandCount = sizeof kBandEdges / sizeof kBandEdges[0] - 1;

// Colour cells in the legend's bar.
constexpr size_t kLegendSteps = 16;

const char* const kEnDash = "\u2013";

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Past this a temperature is shown in the exponent form, "3.4e+38": a sensor gone wrong
// would otherwise fill the line with 39 digits.
constexpr double kLargestPlainTemperature = 1e6;

// One decimal, as a person reads a temperature; a huge one as briefly as the browser page
// shows it.
std::string Temperature(double value) {
    if (std::fabs(value) < kLargestPlainTemperature) return Printed("%.1f", value);
    return Printed("%.3g", value);
}

std::string Turn(const StatusFacts& facts) {
    static const char* const flips[] = {"", "h", "v", "hv"};
    std::string text;
    if (facts.flip != Flip::NONE)
        text += std::string("  flip ") + flips[static_cast<int>(facts.flip)];
    if (facts.rotation != Rotation::R0) {
        text += "  rotate " + std::to_string(static_cast<int>(facts.rotation));
    }
    return text;
}

}  // namespace

std::string StatusLine(const FrameStats& stats, const StatusFacts& facts) {
    std::string line =
        "frame " + std::to_string(facts.frame) + "  " + Printed("%.1f", facts.fps) + " fps  ";
    if (stats.count == 0) {
        line += "no readings";
    } else {
        line += "min " + Temperature(stats.min) + "  max " + Temperature(stats.max) + " (r" +
                std::to_string(stats.hottestRow) + " c" + std::to_string(stats.hottestColumn) +
                ")  mean " + Temperature(stats.mean);
    }
    line += "  bad " + std::to_string(facts.skipped) + Turn(facts);
    if (facts.paused) line += "  paused";
    for (const std::string& note : facts.notes)
        line += "  " + note;
    return line;
}

std::string WaitingLine() {
    return "waiting for the first frame  (q quits)";
}

std::string WaitingLine(uint64_t skipped) {
    return "waiting for the first frame  bad " + std::to_string(skipped) + "  (q quits)";
}

std::string GlyphLegend() {
    std::string legend;
    for (size_t band = 0; band < kBandCount; ++band) {
        if (band > 0) legend += ' ';
        legend += std::string(GlyphFor(kBandEdges[band])) + " " + Printed("%g", kBandEdges[band]) +
                  kEnDash + Printed("%g", kBandEdges[band + 1]);
    }
    return legend + "  blank = outside";
}

std::string ColourLegend(const Range& range, ColourDepth depth, const char* noReading) {
    Grid bar;
    bar.rows = 1;
    bar.columns = kLegendSteps;
    for (size_t step = 0; step < kLegendSteps; ++step) {
        const float fraction = (static_cast<float>(step) + 0.5f) / kLegendSteps;
        bar.cells.push_back(range.min + fraction * (range.max - range.min));
    }
    std::string legend = Printed("%.1f", range.min) + " ";
    AppendColourRow(legend, bar, 0, range, depth);
    return legend + " " + Printed("%.1f", range.max) + "  " + noReading + " = no reading";
}

}  // namespace vz::heatmap

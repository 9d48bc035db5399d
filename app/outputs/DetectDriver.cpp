/*
 * Reads the options for counting people and, with --detect, puts a DetectingOutput in front of the
 * outputs; without it they are handed back as they came.
 */
#include "app/outputs/DetectDriver.hpp"

#include <sstream>

#include "app/DisplayChoices.hpp"
#include "app/ViewerOptions.hpp"
#include "app/outputs/DetectingOutput.hpp"
#include "cli/Numbers.hpp"
#include "cli/Words.hpp"

namespace vz::heatmap {

namespace {

// Below a tenth of a degree any sensor's noise makes people; above 30 nobody is that warm.
constexpr double kLeastDetectMargin = 0.1;
constexpr double kLargestDetectMargin = 30;

// A stream prints at most six significant digits and no trailing zeros. The default margin is a
// float widened to double, so 1.2f is really 1.2000000477 but still reads "1.2" in --help.
std::string ShortestText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

void DetectDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    auto* detect = app.add_flag(
        "--detect", options.detect,
        "count the people in view, whoever is there from the first frame on: the live view "
        "marks them and says how many, --csv, --serve and the page tell it too");
    AddDecimal(app, "--detect-margin", options.detectMargin, kLeastDetectMargin,
               kLargestDetectMargin, false,
               "with --detect, a person is at least this many degrees warmer than the room "
               "(more where the sensor's noise asks for it)")
        ->type_name("DEGREES")
        ->default_str(ShortestText(options.detectMargin))
        ->needs(detect);
    // The callback runs while the command line is parsed, so options must still be there then.
    // Without --door nothing writes options.door and it stays NONE.
    AddWord<DoorEdge>(
        app, "--door", ParseDoorEdge, kDoorWords, [&options](DoorEdge e) { options.door = e; },
        "with --detect, this edge of the picture as drawn (after --flip and --rotate) is a door: "
        "count who came in and went out over it")
        ->type_name("top|bottom|left|right")
        ->needs(detect);
}

// Takes ownership of outputs either way. The result keeps a reference to loop, which must
// therefore outlive it.
std::unique_ptr<FrameOutput> DetectDriver::Wrap(const ViewerOptions& options,
                                                std::unique_ptr<FrameOutput> outputs,
                                                const LoopSettings& loop) {
    if (!options.detect) return outputs;
    DetectSettings settings;
    settings.margin = static_cast<float>(options.detectMargin);
    settings.door = options.door;
    return std::make_unique<DetectingOutput>(std::move(outputs), settings, loop);
}

}  // namespace vz::heatmap

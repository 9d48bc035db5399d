/*
 * Declares the simulated sensor's command line on a CLI11 app, with each option bound to a field
 * of the caller's SimOptions, which must therefore outlive the parse. The OptionSet decides which
 * groups a program gets, while --fps is added for all of them. Ranges and empty paths are checked
 * option by option; the rule that ties --truth to a scene waits until the whole line has been
 * parsed.
 */
#include "sim/Options.hpp"

#include <limits>

#include "cli/Numbers.hpp"
#include "sim/PeoplePlan.hpp"

namespace vz::heatmap {

namespace {

// Beyond these the pacing arithmetic would overflow, or no line could keep up anyway.
constexpr double kSlowestFps = 0.001;
constexpr double kFastestFps = 1e6;
constexpr uint64_t kFastestLine = 1'000'000'000;
constexpr uint64_t kLargestPiece = 65536;

// The three scenes shut one another out. Each excludes those declared before it, and CLI11 applies
// an exclusion both ways, so their order on the command line does not matter.
void AddPeopleOptions(CLI::App& app, SimOptions& options) {
    // options.people is optional so that 0, a room with nobody in it, differs from leaving the
    // option out.
    auto* people = AddWholeNumber(
        app, "--people", options.people, 0, kMostPeople,
        "instead of the moving scene, a room seen from above where N people (0 to 4) walk in, "
        "sit and leave, with noise, drift, flashes, a radiator and a lamp switched on after a "
        "minute; the scene's clock runs at F frames a second (8 with --fps 0)");
    // An empty path is refused because PeopleFeed takes an empty options.paths to mean that the
    // option was not given; the same goes for options.truth.
    auto* paths =
        app.add_option("--paths", options.paths,
                       "instead of the moving scene, the people of a recorded sequence (the first "
                       "of FILE without a name) where they were, at its pace, in a room with warm "
                       "machines on the desks and seats that stay warm a while; it repeats")
            ->type_name("FILE[:SEQUENCE]")
            ->excludes(people)
            ->check([](const std::string& path) { return path.empty() ? "wants a path" : ""; });
    auto* door = app.add_flag("--door-scene", options.doorScene,
                              "instead of the moving scene, people at a door in the top edge: in, "
                              "turning back, in and straight out, a pair, and out again")
                     ->excludes(people)
                     ->excludes(paths);
    auto* truth =
        app.add_option("--truth", options.truth,
                       "with --people, --paths or --door-scene, write the true number of people "
                       "in each frame served to FILE (\"frame,people\" lines, with --door-scene "
                       "\"frame,people,entered,left\"; an existing FILE is replaced)")
            ->type_name("FILE")
            ->check([](const std::string& path) { return path.empty() ? "wants a path" : ""; });
    // Checked after parsing, as --truth may come before the scene it needs. Uses are counted, not
    // values, so --people 0 is enough. The pointers are captured by copy because these locals are
    // gone by then. An app holds a single callback of this kind: setting another on it would
    // replace this one.
    app.parse_complete_callback([people, paths, door, truth] {
        if (truth->count() > 0 && people->count() + paths->count() + door->count() == 0)
            throw CLI::ValidationError("--truth", "wants --people, --paths or --door-scene");
    });
}

}  // namespace

void AddSimOptions(CLI::App& app, SimOptions& options, OptionSet offered) {
    // default_str only changes the help text here and below; the values themselves come from the
    // initialisers in SimOptions, so the two must be changed together.
    AddDecimal(app, "--fps", options.fps, kSlowestFps, kFastestFps, true,
               "at most F frames a second (0 answers at once)")
        ->type_name("F")
        ->default_str("8");
    if (offered.frames) {
        AddWholeNumber(app, "--frames", options.frames, 1, std::numeric_limits<uint64_t>::max(),
                       "stop after N frames, once the last one has been read");
    }
    if (offered.link) {
        // Link makes nothing for an empty path, so without this check an empty PATH would be
        // ignored in silence.
        app.add_option("--link", options.link,
                       "make a symbolic link PATH to the slave, removed on exit; an existing PATH "
                       "is never replaced (as root, --link /dev/ttyACM0 lets heatmap read it)")
            ->type_name("PATH")
            ->check([](const std::string& path) { return path.empty() ? "wants a path" : ""; });
    }
    if (offered.line) {
        AddWholeNumber(app, "--bytes-per-second", options.bytesPerSecond, 0, kFastestLine,
                       "send replies no faster than B bytes a second (0: no limit; 460800 baud "
                       "8N1 is 46080)")
            ->type_name("B")
            ->default_str("0");
        // At 46080 bytes a second, a piece of 255 bytes takes about 5.5 ms.
        AddWholeNumber(app, "--piece-bytes", options.pieceBytes, 1, kLargestPiece,
                       "with --bytes-per-second, write the reply in pieces of N bytes, each when "
                       "its last byte would arrive")
            ->default_str("255");
    }
    if (offered.people) AddPeopleOptions(app, options);
}

}  // namespace vz::heatmap

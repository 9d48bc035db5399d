/*
 * Scores the people detector on recorded scenes with known counts and lays the results out as a
 * table. MeasureScene walks a recording and its truth file in step, gives each frame to one
 * Detector and adds the outcome to a SceneFigures, while Episodes carries what spans several
 * frames, such as a false presence still running. FiguresTable turns the finished figures into
 * text. Scene times come from the recording's own stamps; a steady clock measures only the
 * detector's cost.
 */
#include "bench/SceneFigures.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <stdexcept>

#include "detect/Detector.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/keep/RecordingReader.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;

// Counts are matched to frames by position: the number before the comma is not read, so the lines
// must follow the recording's order.
std::vector<size_t> ReadTruth(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line) || line != "frame,people")
        throw std::runtime_error(path + ": not a file of true counts");
    std::vector<size_t> counts;
    while (std::getline(in, line)) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos) throw std::runtime_error(path + ": bad line " + line);
        counts.push_back(std::stoul(line.substr(comma + 1)));
    }
    return counts;
}

// Follows the false presences, the entries and the exits frame by frame.
struct Episodes {
    // In these three times -1 means that nothing is running. Zero could not serve, as it is the
    // time of the first frame.
    double falseSince = -1;  // while occupied came on with nobody there
    double enteredAt = -1;   // while the first person is there and not yet seen
    double leftAt = -1;      // while the last person has gone and occupied is still on
    size_t lastTruth = 0;
    bool lastOccupied = false;

    // Wants one call per frame, in order: changes are found by comparing with the previous frame's
    // lastTruth and lastOccupied, which are therefore stored last.
    void Take(SceneFigures& f, double t, size_t truth, bool occupied, double seeded) {
        // A false presence begins only when occupied comes on with nobody there. One left over
        // from a real person finds lastOccupied set and is measured as an exit instead. With
        // seeded at 3, occupied on from 5.0 to 5.4 s in an empty room counts once, 0.4 s long.
        if (truth == 0 && occupied && t >= seeded && (falseSince >= 0 || !lastOccupied)) {
            if (falseSince < 0) falseSince = t, ++f.falsePresences;
            f.longestFalseSeconds = std::max(f.longestFalseSeconds, t - falseSince);
        } else {
            falseSince = -1;
        }
        if (truth > 0 && lastTruth == 0) enteredAt = t;
        if (enteredAt >= 0 && occupied) {
            f.entryDelays.push_back(t - enteredAt);
            enteredAt = -1;
        }
        if (truth == 0 && lastTruth > 0 && occupied) leftAt = t;
        if (leftAt >= 0 && (!occupied || truth > 0)) {
            f.longestExitSeconds = std::max(f.longestExitSeconds, t - leftAt);
            leftAt = -1;
        }
        // Drops a visit that ended unnoticed, so it leaves no delay. Standing after the test
        // above, it still lets occupied count when it comes on in the very frame of leaving.
        if (truth == 0) enteredAt = -1;
        lastTruth = truth;
        lastOccupied = occupied;
    }
};

std::string Percent(size_t part, size_t whole) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

}  // namespace

SceneFigures MeasureScene(const std::string& path, const DetectSettings& settings, bool show) {
    SceneFigures f;
    f.name = path.substr(path.find_last_of('/') + 1);
    const std::vector<size_t> truth = ReadTruth(path + ".truth");
    RecordingReader reader(path + ".rec");
    Detector detector(settings);
    Episodes episodes;
    Record record;
    std::chrono::system_clock::time_point first;
    for (; reader.Next(record); ++f.frames) {
        if (f.frames >= truth.size()) throw std::runtime_error(path + ": more frames than counts");
        const Grid grid = Arrange(ParseReply(record.bytes), Flip::NONE, Rotation::R0);
        const auto start = Clock::now();
        // The detector gets the recorded time, not the present one, so its timing does not depend
        // on how fast the replay runs.
        const Detection d = detector.Next(grid, record.time);
        f.detectorSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (f.frames == 0) first = record.time;
        f.seconds = std::chrono::duration<double>(record.time - first).count();
        const size_t count = truth[f.frames];
        f.exact += d.people == count;
        f.occupiedRight += d.occupied == (count > 0);
        if (show && (d.people != count || d.occupied != (count > 0))) {
            std::printf("%s %6.2f s: %zu people (occupied %d), truly %zu\n", f.name.c_str(),
                        f.seconds, d.people, d.occupied ? 1 : 0, count);
        }
        f.empty = f.empty && count == 0;
        episodes.Take(f, f.seconds, count, d.occupied, settings.seedSeconds);
    }
    return f;
}

std::string FiguresTable(const std::vector<SceneFigures>& scenes) {
    std::string table =
        "scene     frames  fps  exact     occupied  false presences  entry to occupied   "
        "left to vacant\n"
        "                                           (longest)        (mean, longest)     "
        "(longest)\n";
    SceneFigures all;
    char line[256];
    for (const SceneFigures& f : scenes) {
        const double entries = static_cast<double>(f.entryDelays.size());
        const double mean = std::accumulate(f.entryDelays.begin(), f.entryDelays.end(), 0.0) /
                            std::max(entries, 1.0);
        const double longest = f.entryDelays.empty()
                                   ? 0
                                   : *std::max_element(f.entryDelays.begin(), f.entryDelays.end());
        char entry[40] = "-";
        if (!f.entryDelays.empty())
            std::snprintf(entry, sizeof entry, "%4.2f s, %4.2f s", mean, longest);
        // The rate divides the intervals, one fewer than the frames: 101 frames over 10 s make 10
        // fps. The floor of 1e-9 avoids a division by zero when a scene has one frame.
        std::snprintf(
            line, sizeof line, "%-9s %6zu %4.0f  %-9s %-9s %3zu (%5.1f s)    %-15s %4.2f s\n",
            f.name.c_str(), f.frames, (f.frames - 1) / std::max(f.seconds, 1e-9),
            Percent(f.exact, f.frames).c_str(), Percent(f.occupiedRight, f.frames).c_str(),
            f.falsePresences, f.longestFalseSeconds, entry, f.longestExitSeconds);
        table += line;
        all.frames += f.frames;
        all.exact += f.exact;
        all.occupiedRight += f.occupiedRight;
        all.detectorSeconds += f.detectorSeconds;
        // Only scenes with nobody in them add to these two sums, so the hourly rate below is that
        // of empty rooms: 2 false presences in 1800 s make 4.0 an hour.
        if (f.empty) all.seconds += f.seconds, all.falsePresences += f.falsePresences;
    }
    const double perFrame =
        all.detectorSeconds / static_cast<double>(std::max<size_t>(all.frames, 1));
    // At 50 us a frame, ten frames a second take 500 us of each second, which prints as 0.0500 %
    // of a core.
    std::snprintf(line, sizeof line,
                  "overall   %6zu       %-9s %-9s empty scenes: %.1f false presences an hour\n"
                  "detector: %.1f us a frame, %.4f %% of a core at 10 frames a second\n",
                  all.frames, Percent(all.exact, all.frames).c_str(),
                  Percent(all.occupiedRight, all.frames).c_str(),
                  all.seconds > 0 ? all.falsePresences * 3600.0 / all.seconds : 0.0, perFrame * 1e6,
                  perFrame * 10 * 100);
    return table + line;
}

}  // namespace vz::heatmap

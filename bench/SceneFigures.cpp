/*
 * Scores the detector against scenes whose true counts are known. A recording or a made-up plan is
 * wrapped as a function that gives one frame and its truth at a time; MeasureFrames pulls from it
 * until it returns false, passes each grid through one detector and adds up the differences.
 * Episodes turns the frame-by-frame occupied flag into false presences and delays, and TakeDoor
 * follows the door's totals. FiguresTable then prints a line per scene and pools the scenes for
 * the last lines.
 */
#include "bench/SceneFigures.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <stdexcept>

#include "detect/Detector.hpp"
#include "sim/PeopleScene.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/keep/RecordingReader.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;

// A false presence is one after these first seconds, in which the detector learns the room.
constexpr double kFirstSeconds = 3;
// The made-up scenes' first frame: 2026-12-24T08:00:00Z.
const std::chrono::system_clock::time_point kStart{std::chrono::seconds{1798099200}};

// The totals are overwritten at each frame, so the last frame's stay, while mostDoorOff keeps the
// worst gap even if the counts agree again later. The gap is the larger of the two directions, not
// their sum: in off by 1 and out off by 2 gives 2.
void TakeDoor(SceneFigures& f, const DoorCounts& door, const TrueFrame& frame, bool show) {
    f.door = true;
    f.entered = door.entered, f.left = door.left;
    f.trueEntered = frame.entered, f.trueLeft = frame.left;
    // The counts are unsigned, so the smaller is taken from the larger; 3 - 5 would wrap round to
    // a huge number.
    const auto off = [](size_t a, size_t b) { return a > b ? a - b : b - a; };
    const size_t most = std::max(off(door.entered, frame.entered), off(door.left, frame.left));
    f.mostDoorOff = std::max(f.mostDoorOff, most);
    if (show && most > 0) {
        std::printf("%s %6.2f s: in %zu out %zu, truly in %zu out %zu\n", f.name.c_str(), f.seconds,
                    door.entered, door.left, frame.entered, frame.left);
    }
}

// Line k after the heading holds frame k's count. Only the part after the first comma is used, so
// the counts go by their order in the file, not by the frame number written there.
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
    // For these three times -1 means that nothing is being timed; scene times start at 0.
    double falseSince = -1;  // while occupied came on with nobody there
    double enteredAt = -1;   // while the first person is there and not yet seen
    double leftAt = -1;      // while the last person has gone and occupied is still on
    size_t lastTruth = 0;
    bool lastOccupied = false;

    void Take(SceneFigures& f, double t, size_t truth, bool occupied, double seeded) {
        // A false presence starts only when occupied comes on in an empty room, so occupied
        // lingering after a real exit is not one, nor is one that came on before seeded and stayed
        // on. Occupied at 10.0, 10.25 and 10.5 s with nobody there counts once and lasts 0.5 s.
        if (truth == 0 && occupied && t >= seeded && (falseSince >= 0 || !lastOccupied)) {
            if (falseSince < 0) falseSince = t, ++f.falsePresences;
            f.longestFalseSeconds = std::max(f.longestFalseSeconds, t - falseSince);
        } else {
            falseSince = -1;
        }
        // This goes before the next test, so a person seen in the very frame they appear gives a
        // delay of 0.
        if (truth > 0 && lastTruth == 0) enteredAt = t;
        if (enteredAt >= 0 && occupied) {
            f.entryDelays.push_back(t - enteredAt);
            enteredAt = -1;
        }
        // If occupied is already off in the first empty frame, there is no exit to time.
        if (truth == 0 && lastTruth > 0 && occupied) leftAt = t;
        // The wait ends when occupied goes off or when somebody comes in, whichever is first. Gone
        // at 20.0 s and vacant at 21.5 s gives 1.5 s.
        if (leftAt >= 0 && (!occupied || truth > 0)) {
            f.longestExitSeconds = std::max(f.longestExitSeconds, t - leftAt);
            leftAt = -1;
        }
        // Somebody who left before being seen adds no delay; otherwise a later false presence
        // would be taken for their sighting.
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

std::string SceneLine(const SceneFigures& f) {
    const double entries = static_cast<double>(f.entryDelays.size());
    // With no entries the sum is 0 and the divisor 1, which avoids 0 / 0; the column then shows
    // "-".
    const double mean =
        std::accumulate(f.entryDelays.begin(), f.entryDelays.end(), 0.0) / std::max(entries, 1.0);
    const double longest =
        f.entryDelays.empty() ? 0 : *std::max_element(f.entryDelays.begin(), f.entryDelays.end());
    char entry[40] = "-";
    if (!f.entryDelays.empty())
        std::snprintf(entry, sizeof entry, "%4.2f s, %4.2f s", mean, longest);
    char door[64] = "";
    if (f.door) {
        std::snprintf(door, sizeof door, "  %zu, %zu (%zu, %zu; %zu)", f.entered, f.left,
                      f.trueEntered, f.trueLeft, f.mostDoorOff);
    }
    char line[320];
    // The rate counts the gaps between frames, hence frames - 1: 460 frames from 0 to 114.75 s are
    // 459 / 114.75 = 4 a second. The floor under seconds keeps a scene of one frame from dividing
    // by zero.
    std::snprintf(
        line, sizeof line,
        "%-16s %7zu %4.0f  %-9s %5.3f  %-9s %3zu (%5.1f s)    %-15s    %4.2f s%s\n", f.name.c_str(),
        f.frames, (f.frames - 1) / std::max(f.seconds, 1e-9), Percent(f.exact, f.frames).c_str(),
        static_cast<double>(f.absoluteErrors) / static_cast<double>(std::max<size_t>(f.frames, 1)),
        Percent(f.occupiedRight, f.frames).c_str(), f.falsePresences, f.longestFalseSeconds, entry,
        f.longestExitSeconds, door);
    return line;
}

}  // namespace

SceneFigures MeasureFrames(const std::string& name, const TrueFrames& frames,
                           const DetectSettings& settings, bool show) {
    SceneFigures f;
    f.name = name;
    // One detector serves the whole scene, because it learns the room from the frames before; a
    // new scene starts with a new one.
    Detector detector(settings);
    Episodes episodes;
    TrueFrame frame;
    std::chrono::system_clock::time_point first;
    for (; frames(frame); ++f.frames) {
        // Only the detector's call is timed, not the reading or making of the frame.
        const auto start = Clock::now();
        const Detection d = detector.Next(frame.grid, frame.time);
        f.detectorSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (f.frames == 0) first = frame.time;
        f.seconds = std::chrono::duration<double>(frame.time - first).count();
        const size_t count = frame.people;
        // Adds 1 when the comparison holds, as does the line for occupied.
        f.exact += d.people == count;
        f.absoluteErrors += d.people > count ? d.people - count : count - d.people;
        f.occupiedRight += d.occupied == (count > 0);
        if (show && (d.people != count || d.occupied != (count > 0))) {
            std::string at;
            for (const Person& p : d.persons)
                at += " (" + std::to_string(p.row).substr(0, 5) + ", " +
                      std::to_string(p.col).substr(0, 5) + ")";
            std::printf("%s %6.2f s: %zu people (occupied %d), truly %zu:%s\n", f.name.c_str(),
                        f.seconds, d.people, d.occupied ? 1 : 0, count, at.c_str());
        }
        f.empty = f.empty && count == 0;
        episodes.Take(f, f.seconds, count, d.occupied, kFirstSeconds);
        if (d.door) TakeDoor(f, *d.door, frame, show);
    }
    return f;
}

SceneFigures MeasureScene(const std::string& path, const DetectSettings& settings, bool show) {
    const std::vector<size_t> truth = ReadTruth(path + ".truth");
    RecordingReader reader(path + ".rec");
    size_t index = 0;
    Record record;
    // Captures the locals by reference, which is sound because MeasureFrames has finished with the
    // function before this one returns.
    const TrueFrames frames = [&](TrueFrame& frame) {
        if (!reader.Next(record)) return false;
        // Tested only once a frame has been read, so a recording with just as many frames as
        // counts ends normally.
        if (index >= truth.size()) throw std::runtime_error(path + ": more frames than counts");
        frame.grid = Arrange(ParseReply(record.bytes), Flip::NONE, Rotation::R0);
        frame.time = record.time;
        frame.people = truth[index++];
        return true;
    };
    // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
    return MeasureFrames(path.substr(path.find_last_of('/') + 1), frames, settings, show);
}

SceneFigures MeasurePlan(const std::string& name, const PeoplePlan& plan, double fps,
                         double seconds, const DetectSettings& settings, bool show) {
    PeopleScene scene(plan, 1.0 / fps);
    const auto count = static_cast<uint64_t>(seconds * fps);
    uint64_t index = 0;
    const TrueFrames frames = [&](TrueFrame& frame) {
        if (index >= count) return false;
        frame.grid.cells = scene.NextFrame();
        // Each time is worked out from the frame's index instead of by adding steps, so rounding
        // does not build up. At 4 frames a second frame 6 is at 1.5 s.
        frame.time = kStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                  std::chrono::duration<double>(double(index++) / fps));
        // The truth is read after NextFrame, so that it belongs to the frame just made.
        frame.people = scene.TrueCount();
        frame.entered = scene.Entered();
        frame.left = scene.Left();
        return true;
    };
    return MeasureFrames(name, frames, settings, show);
}

std::string FiguresTable(const std::vector<SceneFigures>& scenes) {
    std::string table =
        "scene             frames  fps  exact     error  occupied  false presences  entry to "
        "occupied   left to    door: in, out\n"
        "                                         (mean)           (longest)        (mean, "
        "longest)     vacant     (true; most off)\n";
    SceneFigures all;
    for (const SceneFigures& f : scenes) {
        table += SceneLine(f);
        all.frames += f.frames;
        all.exact += f.exact;
        all.absoluteErrors += f.absoluteErrors;
        all.occupiedRight += f.occupiedRight;
        all.detectorSeconds += f.detectorSeconds;
        // The rate of false presences rests on scenes with nobody in view throughout, so both its
        // hours and its count come from those alone. Two in 1800 s make 4.0 an hour.
        if (f.empty) all.seconds += f.seconds, all.falsePresences += f.falsePresences;
    }
    const double frames = static_cast<double>(std::max<size_t>(all.frames, 1));
    // Weighted by frames, so long scenes count for more. At 50 us a frame, 10 frames take 0.0005 s
    // of each second, which is 0.05 % of a core.
    const double perFrame = all.detectorSeconds / frames;
    char line[320];
    std::snprintf(line, sizeof line,
                  "overall          %7zu       %-9s %5.3f  %-9s empty scenes: %.1f false "
                  "presences an hour\n"
                  "detector: %.1f us a frame, %.4f %% of a core at 10 frames a second\n",
                  all.frames, Percent(all.exact, all.frames).c_str(), all.absoluteErrors / frames,
                  Percent(all.occupiedRight, all.frames).c_str(),
                  all.seconds > 0 ? all.falsePresences * 3600.0 / all.seconds : 0.0, perFrame * 1e6,
                  perFrame * 10 * 100);
    return table + line;
}

}  // namespace vz::heatmap

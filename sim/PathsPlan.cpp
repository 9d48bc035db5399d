#include "sim/PathsPlan.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace vz::heatmap {

namespace {

constexpr double kLinkCells = 4;         // a person's middle moves less between labelled frames
constexpr double kSeatCells = 1;         // one who stays within this of a place...
constexpr double kSeatSeconds = 20;      // ...for this long sat there
constexpr double kDeskCells = 3.5;       // from a sitter's middle to their machine's
constexpr double kSwitchedOnAfter = 30;  // the longest sitter's machine: seconds into the sitting
constexpr double kWarmingSeconds = 20;
constexpr int kRows = 24, kColumns = 32;

// Warmth over the room at a body's middle, walker by walker: coats and shirts.
constexpr float kWarmths[] = {7, 6, 8.5, 5.5, 9, 6.5};
// A machine's warmth over the room: a monitor's top edge, a laptop, a computer's case.
constexpr double kMachineWarmths[] = {3, 2.5, 4, 5, 3.5};

double Distance(double r1, double c1, double r2, double c2) {
    return std::hypot(r1 - r2, c1 - c2);
}

// Each labelled person followed from frame to frame, nearest pairs first.
std::vector<Walker> Link(const PathsSequence& sequence) {
    std::vector<Walker> walkers;
    std::vector<size_t> last;  // the walkers seen in the frame before
    const double dt = sequence.frameSeconds;
    for (size_t k = 0; k < sequence.frames.size(); ++k) {
        const auto& people = sequence.frames[k];
        std::vector<std::tuple<double, size_t, size_t>> pairs;
        for (size_t w : last) {
            const Waypoint& at = walkers[w].path.back();
            for (size_t p = 0; p < people.size(); ++p) {
                const double d = Distance(at.row, at.col, people[p].first, people[p].second);
                if (d <= kLinkCells) pairs.emplace_back(d, w, p);
            }
        }
        std::sort(pairs.begin(), pairs.end());
        std::vector<size_t> walkerOf(people.size(), SIZE_MAX), now;
        for (const auto& [d, w, p] : pairs) {
            if (walkerOf[p] != SIZE_MAX || std::find(now.begin(), now.end(), w) != now.end())
                continue;
            walkerOf[p] = w;
            now.push_back(w);
        }
        for (size_t p = 0; p < people.size(); ++p) {
            if (walkerOf[p] == SIZE_MAX) {
                walkerOf[p] = walkers.size();
                now.push_back(walkers.size());
                walkers.push_back(Walker{{}, kWarmths[walkers.size() % std::size(kWarmths)], {}});
            }
            walkers[walkerOf[p]].path.push_back(
                {double(k) * dt, people[p].first, people[p].second});
        }
        last = now;
    }
    // Each stays to the next labelled frame, where the count may change.
    for (Walker& walker : walkers)
        walker.path.push_back(
            {walker.path.back().time + dt * 0.999, walker.path.back().row, walker.path.back().col});
    return walkers;
}

// Where a walker stayed within kSeatCells for kSeatSeconds: a seat, from when to when.
void FindSeats(Walker& walker) {
    const std::vector<Waypoint>& path = walker.path;
    for (size_t i = 0; i < path.size();) {
        size_t j = i + 1;
        double row = path[i].row, col = path[i].col;
        while (j < path.size() &&
               Distance(path[j].row, path[j].col, path[i].row, path[i].col) <= kSeatCells) {
            row += path[j].row, col += path[j].col;
            ++j;
        }
        const double n = double(j - i);
        if (path[j - 1].time - path[i].time >= kSeatSeconds)
            walker.seats.push_back(Seat{row / n, col / n, path[i].time, path[j - 1].time});
        i = j;
    }
}

// The machine's block on the desk of a seat: on the side away from the other seats, in view.
bool PlaceMachine(const Seat& seat, const std::vector<Seat>& seats, Machine& machine) {
    static constexpr double kSides[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    double best = -1;
    for (const auto& side : kSides) {
        const double row = seat.row + side[0] * kDeskCells, col = seat.col + side[1] * kDeskCells;
        const size_t rows = side[0] != 0 ? 2 : 3, cols = side[0] != 0 ? 3 : 2;
        const double top = std::round(row - (rows - 1) / 2.0),
                     left = std::round(col - (cols - 1) / 2.0);
        if (top < 0 || left < 0 || top + rows > kRows || left + cols > kColumns) continue;
        double nearest = 1e9;
        for (const Seat& other : seats) {
            if (&other != &seat)
                nearest = std::min(nearest, Distance(row, col, other.row, other.col));
        }
        if (nearest <= best) continue;
        best = nearest;
        machine = Machine{size_t(top), size_t(left), rows, cols, 0};
    }
    return best >= 0;
}

std::vector<Machine> Desks(const std::vector<Walker>& walkers) {
    std::vector<Seat> seats;
    for (const Walker& walker : walkers)
        seats.insert(seats.end(), walker.seats.begin(), walker.seats.end());
    const auto longest = std::max_element(
        seats.begin(), seats.end(),
        [](const Seat& a, const Seat& b) { return a.to - a.from < b.to - b.from; });
    std::vector<Machine> machines;
    for (const Seat& seat : seats) {
        Machine m{0, 0, 0, 0, 0};
        if (!PlaceMachine(seat, seats, m)) continue;
        const bool taken = std::any_of(machines.begin(), machines.end(), [&](const Machine& o) {
            return Distance(double(o.top), double(o.left), double(m.top), double(m.left)) < 2.5;
        });
        if (taken) continue;
        m.warmth = kMachineWarmths[machines.size() % std::size(kMachineWarmths)];
        if (&seat == &*longest && seat.to - seat.from > 2 * kSwitchedOnAfter) {
            m.on = seat.from + kSwitchedOnAfter;
            m.warming = kWarmingSeconds;
        }
        machines.push_back(m);
    }
    return machines;
}

}  // namespace

PeoplePlan PlanFromPaths(const PathsSequence& sequence) {
    PeoplePlan plan;
    plan.walkers = Link(sequence);
    for (Walker& walker : plan.walkers)
        FindSeats(walker);
    plan.machines = Desks(plan.walkers);
    plan.cycleSeconds = double(sequence.frames.size()) * sequence.frameSeconds;
    return plan;
}

}  // namespace vz::heatmap

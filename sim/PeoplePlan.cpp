#include "sim/PeoplePlan.hpp"

#include <cmath>

namespace vz::heatmap {

namespace {

constexpr double kCycleSeconds = 150;
constexpr double kStepSeconds = 0.5;  // how long a fidget takes

// Fidgets while seated from the path's last point until the time given: a shift of a few
// tenths of a cell every 20 to 50 s, back towards the seat the next time.
void Sit(Walker& walker, double until) {
    std::vector<Waypoint>& path = walker.path;
    const Waypoint seat = path.back();
    walker.seats.push_back(Seat{seat.row, seat.col, seat.time, until});
    static constexpr double kShifts[][3] = {
        {23, 0.3, 0.2}, {31, -0.1, 0.4}, {47, 0.35, -0.2}, {26, -0.4, 0.1}, {39, 0.2, 0.3}};
    double t = seat.time;
    for (size_t i = 0;; ++i) {
        const double* shift = kShifts[i % std::size(kShifts)];
        t += shift[0];
        if (t + kStepSeconds >= until) break;
        path.push_back({t, path.back().row, path.back().col});
        // Every other fidget returns to the seat, so the person never wanders off it.
        const bool away = i % 2 == 0;
        path.push_back(
            {t + kStepSeconds, seat.row + (away ? shift[1] : 0), seat.col + (away ? shift[2] : 0)});
    }
    path.push_back({until, path.back().row, path.back().col});
}

Walker First() {
    Walker w{{{5, 12, -3}, {9, 12, 9}, {14, 12, 9}, {17, 8, 16}}, 8.0f, {}};
    Sit(w, 100);
    w.path.push_back({108, 8, 35});
    return w;
}

// Passes the first, seated, at 4.5 cells, then crosses the third at about 5.5.
Walker Second() {
    return Walker{{{20, 27, 20},
                   {25, 14, 20},
                   {30, 14, 20},
                   {34, 12.5, 16},
                   {38, 12.5, 10},
                   {52, 12.5, 10},
                   {56.5, 14, 23},
                   {68, 14, 23},
                   {75, 27, 24}},
                  6.0f,
                  {}};
}

Walker Third() {
    Walker w{{{40, 19, 35}, {43, 19, 27}, {55, 19, 27}, {60, 19, 13}}, 7.0f, {}};
    Sit(w, 95);
    w.path.push_back({100, 27, 13});
    return w;
}

Walker Fourth() {
    return Walker{
        {{50, -3, 10}, {54, 5, 10}, {56, 5, 10}, {58, 4, 4}, {120, 4, 4}, {125, 4, -3}}, 5.0f, {}};
}

// The room of the scenes: a radiator under the window from the start, a lamp switched on after
// a minute.
std::vector<Machine> RadiatorAndLamp() {
    return {Machine{1, 24, 2, 6, 10}, Machine{18, 4, 3, 3, 7, 60, 5}};
}

}  // namespace

PeoplePlan PlanForPeople(size_t people) {
    const Walker all[] = {First(), Second(), Third(), Fourth()};
    PeoplePlan plan;
    plan.cycleSeconds = kCycleSeconds;
    for (size_t i = 0; i < people && i < std::size(all); ++i)
        plan.walkers.push_back(all[i]);
    plan.machines = RadiatorAndLamp();
    return plan;
}

PeoplePlan SittingPlan(double seconds) {
    // Slowly, so that even a sensor of one frame a second sees each step.
    Walker w{{{5, 12, -3}, {15, 12, 16}}, 8.0f, {}};
    Sit(w, 15 + seconds);
    w.path.push_back({w.path.back().time + 10, 12, 35});
    return PeoplePlan{{w}, 0, RadiatorAndLamp()};
}

PeoplePlan DoorPlan() {
    // Rows above -0.5 are outside, beyond the door in the top edge; a brisk 2 cells a second.
    Walker sitter{{{2, -3, 8}, {6, 5, 8}, {8, 8, 12}}, 7.0f, {}};
    Sit(sitter, 80);
    sitter.path.push_back({85, 5, 9});
    sitter.path.push_back({89, -3, 9});
    const Walker turnsBack{
        {{12, -3, 20}, {14.5, 1.2, 20}, {16, 1.2, 20}, {18.5, -3, 20}}, 6.5f, {}};
    const Walker inAndOut{{{24, -3, 24}, {28, 5, 24}, {29, 5, 24}, {33, -3, 24}}, 8.0f, {}};
    Walker left{{{40, -3, 14}, {45, 7, 14}, {47, 10, 4}}, 7.5f, {}};
    Walker right{{{40, -3, 17.5}, {45, 7, 17.5}, {47, 10, 26}}, 6.0f, {}};
    Sit(left, 95);
    Sit(right, 100);
    left.path.push_back({100, 7, 12});
    left.path.push_back({104, -3, 12});
    right.path.push_back({104, 6, 18});
    right.path.push_back({108, -3, 18});
    return PeoplePlan{{sitter, turnsBack, inAndOut, left, right}, 0, {}, true};
}

DoorCrossings CrossingsAtTop(const Walker& walker) {
    constexpr double kStep = 0.01;  // seconds: far finer than any frame
    DoorCrossings crossings;
    if (walker.path.empty() || walker.path.front().row >= -0.5) return crossings;
    for (double t = walker.path.front().time; t <= walker.path.back().time; t += kStep) {
        double row = 0, col = 0;
        PositionOnPath(walker.path, t, row, col);
        if (crossings.entered < 0 && row + 0.5 >= kDoorDepthCells) crossings.entered = t;
        if (crossings.entered >= 0 && row < -0.5) return DoorCrossings{crossings.entered, t};
    }
    return crossings;
}

bool Position(const Walker& walker, double t, double& row, double& col) {
    return PositionOnPath(walker.path, t, row, col);
}

bool PositionOnPath(const std::vector<Waypoint>& path, double t, double& row, double& col) {
    if (path.empty() || t < path.front().time || t > path.back().time) return false;
    for (size_t i = 1; i < path.size(); ++i) {
        if (t > path[i].time) continue;
        const double span = path[i].time - path[i - 1].time;
        const double f = span > 0 ? (t - path[i - 1].time) / span : 1;
        row = path[i - 1].row + f * (path[i].row - path[i - 1].row);
        col = path[i - 1].col + f * (path[i].col - path[i - 1].col);
        return true;
    }
    row = path.front().row, col = path.front().col;
    return true;
}

}  // namespace vz::heatmap

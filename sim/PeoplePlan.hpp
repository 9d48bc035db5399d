#pragma once

#include <cstddef>
#include <vector>

namespace vz::heatmap {

// Where a walker is at a time (seconds of the scene, row and column of the sensor's grid, in
// cells); between two points the walker goes straight at an even pace.
struct Waypoint {
    double time, row, col;
};

// Where a walker sat, from when to when: the seat stays warm for a while after.
struct Seat {
    double row, col, from, to;
};

// One person: out of view before the first point and after the last.
struct Walker {
    std::vector<Waypoint> path;
    float warmth = 9;  // degrees over the room at the middle of the body (a coat: less)
    std::vector<Seat> seats;
};

// Something warm that stays where it stands: a radiator, a lamp, a computer or a monitor on a
// desk, a block of cells warmer than the room by warmth once switched on (from the start where
// on is 0), reaching it over warming seconds.
struct Machine {
    size_t top, left, rows, cols;
    double warmth;
    double on = 0, warming = 0;
};

// The people of a scene, repeating every cycleSeconds (0: once), and the warm things of its
// room (by the scene's own clock, not repeating).
struct PeoplePlan {
    std::vector<Walker> walkers;
    double cycleSeconds = 0;
    std::vector<Machine> machines;
    bool doorAtTop = false;  // its people come and go through a door in the top edge
};

// Up to four people who walk in from different sides, stop, sit (fidgeting now and then),
// pass close by each other (never nearer than 4 cells, centre to centre) and leave, all four
// in view together for a while; none for people = 0. It repeats every 150 s.
PeoplePlan PlanForPeople(size_t people);
// The largest number PlanForPeople takes.
constexpr size_t kMostPeople = 4;

// One person who walks in, sits for the given seconds and leaves.
PeoplePlan SittingPlan(double seconds);

// People at a door in the top edge of the view, one case after another: one comes in and sits,
// one comes to the door and turns back, one comes in and goes straight out, two come in side
// by side, and the three inside leave.
PeoplePlan DoorPlan();
// How far inside the door (cells from the edge of the view to a person's middle) a walker must
// have come to have entered; who turns back within it has not.
constexpr double kDoorDepthCells = 3;

// When a walker came in through the door in the top edge (their middle kDoorDepthCells inside)
// and when they went out through it again (their middle past the edge, having been in); a
// negative time for what they never did.
struct DoorCrossings {
    double entered = -1, left = -1;
};
DoorCrossings CrossingsAtTop(const Walker& walker);

// Where a walker is at time t; false while out of the scene.
bool Position(const Walker& walker, double t, double& row, double& col);
// The same for any path of waypoints.
bool PositionOnPath(const std::vector<Waypoint>& path, double t, double& row, double& col);

}  // namespace vz::heatmap

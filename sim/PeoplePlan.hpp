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

// The people of a scene, repeating every cycleSeconds (0: once).
struct PeoplePlan {
    std::vector<Walker> walkers;
    double cycleSeconds = 0;
};

// Up to four people who walk in from different sides, stop, sit (fidgeting now and then),
// pass close by each other (never nearer than 4 cells, centre to centre) and leave, all four
// in view together for a while; none for people = 0. It repeats every 150 s.
PeoplePlan PlanForPeople(size_t people);
// The largest number PlanForPeople takes.
constexpr size_t kMostPeople = 4;

// One person who walks in, sits for the given seconds and leaves.
PeoplePlan SittingPlan(double seconds);

// Where a walker is at time t; false while out of the scene.
bool Position(const Walker& walker, double t, double& row, double& col);
// The same for any path of waypoints.
bool PositionOnPath(const std::vector<Waypoint>& path, double t, double& row, double& col);

}  // namespace vz::heatmap

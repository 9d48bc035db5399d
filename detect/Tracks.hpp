#pragma once

#include <cstddef>
#include <vector>

#include "detect/DetectSettings.hpp"
#include "detect/WarmRegions.hpp"
#include "viewer/frame/Detection.hpp"

namespace vz::heatmap {

// A warm region followed from frame to frame.
struct Track {
    WarmRegion region;                     // as last seen
    float row = 0, col = 0;                // its centre, smoothed over recentSeconds
    float settledRow = 0, settledCol = 0;  // ... and over settleSeconds
    float bornRow = 0, bornCol = 0;        // where it was first seen
    double born = 0, stirred = 0;          // when (seconds)
    double lookedLike = -1e300;            // when its area last looked like a person
    float stayRow = 0, stayCol = 0;        // where its area has stayed within a cell...
    double stayed = 0;                     // ...since then
    size_t seen = 0;                       // frames running in which it was seen
    size_t missed = 0;                     // frames running in which it was not
    bool confirmed = false;                // seen in persistFrames frames running, once
    bool cameIn = false;                   // first seen at the edge of the view, as people come in
    bool moved = false;                    // has moved moveCells from where it was first seen
    bool fromDoor = false;                 // first seen at the door, not yet come in through it
};

// Where a person was lost from view, for a region that appears there soon after.
struct LostPerson {
    Track track;
    double lost = 0;
    bool wentOut = false;  // through the door, and counted as gone
};

// Follows warm regions over the frames and says which of them are people, which have stood
// unchanged long enough to belong to the room, and who came in and went out at the door.
class Tracks {
public:
    explicit Tracks(const DetectSettings& settings) : settings_(settings) {}

    // Forgets everybody, for a grid of rows x cols cells.
    void Restart(size_t rows, size_t cols);
    // Takes the regions of the frame at time now (seconds); returns the cells of the regions
    // that are from now on part of the room.
    std::vector<size_t> Update(std::vector<WarmRegion> regions, double now, double step);
    // The tracks counted as people in the last frame.
    std::vector<const Track*> People() const;
    // Who came in and went out through the door since the start.
    DoorCounts Door() const { return door_; }

private:
    void Follow(Track& track, WarmRegion region, double now, double step);
    void Begin(WarmRegion region, double now);
    void Drop(double now);
    void PassDoor(Track& track);
    static void Stay(Track& track, double now);
    bool Absorbed(const Track& track, double now) const;
    bool Counted(const Track& track) const;
    bool LooksLikePerson(const WarmRegion& region) const;
    float DepthInside(float row, float col) const;

    const DetectSettings& settings_;
    std::vector<Track> tracks_;
    std::vector<LostPerson> lost_;
    size_t rows_ = 0, cols_ = 0;
    double start_ = 0;  // the first frame's time
    bool started_ = false;
    DoorCounts door_;
};

}  // namespace vz::heatmap

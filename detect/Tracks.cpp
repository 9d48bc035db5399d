#include "detect/Tracks.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vz::heatmap {

namespace {

// The weight of a new value in a running mean of time constant tau after step seconds.
float Weight(double step, double tau) {
    return static_cast<float>(tau <= 0 ? 1.0 : 1.0 - std::exp(-step / tau));
}

float Distance(float row1, float col1, float row2, float col2) {
    return std::hypot(row1 - row2, col1 - col2);
}

// Each track paired with the region most like it within reach, likest pairs first; the index of
// the region for each track, or regions.size() for none.
std::vector<size_t> Match(const std::vector<Track>& tracks, const std::vector<WarmRegion>& regions,
                          const DetectSettings& settings, double step) {
    const double reach = settings.reachCells + settings.walkCellsPerSecond * step;
    std::vector<std::tuple<float, size_t, size_t>> pairs;
    for (size_t t = 0; t < tracks.size(); ++t) {
        const WarmRegion& last = tracks[t].region;
        for (size_t r = 0; r < regions.size(); ++r) {
            const float d = Distance(last.row, last.col, regions[r].row, regions[r].col);
            const float unlike =
                settings.matchCellsPerDegree * std::abs(last.peak - regions[r].peak);
            if (d <= reach) pairs.emplace_back(d + unlike, t, r);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<size_t> regionOf(tracks.size(), regions.size());
    std::vector<bool> taken(regions.size(), false);
    for (const auto& [d, t, r] : pairs) {
        if (regionOf[t] != regions.size() || taken[r]) continue;
        regionOf[t] = r;
        taken[r] = true;
    }
    return regionOf;
}

unsigned DoorBit(DoorEdge door) {
    switch (door) {
        case DoorEdge::TOP:
            return TOP_EDGE;
        case DoorEdge::BOTTOM:
            return BOTTOM_EDGE;
        case DoorEdge::LEFT:
            return LEFT_EDGE;
        case DoorEdge::RIGHT:
            return RIGHT_EDGE;
        case DoorEdge::NONE:
            break;
    }
    return 0;
}

}  // namespace

void Tracks::Restart(size_t rows, size_t cols) {
    tracks_.clear();
    lost_.clear();
    rows_ = rows, cols_ = cols;
    started_ = false;
    // The door's totals run on from the start: a turned picture's door is the same door.
}

std::vector<size_t> Tracks::Update(std::vector<WarmRegion> regions, double now, double step) {
    if (!started_) start_ = now, started_ = true;
    const std::vector<size_t> regionOf = Match(tracks_, regions, settings_, step);
    std::vector<bool> matched(regions.size(), false);
    for (size_t t = 0; t < tracks_.size(); ++t) {
        if (regionOf[t] == regions.size()) {
            tracks_[t].seen = 0;
            ++tracks_[t].missed;
            continue;
        }
        matched[regionOf[t]] = true;
        Follow(tracks_[t], std::move(regions[regionOf[t]]), now, step);
    }
    Drop(now);
    for (size_t r = 0; r < regions.size(); ++r) {
        if (!matched[r]) Begin(std::move(regions[r]), now);
    }
    std::vector<size_t> absorbed;
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (!Absorbed(*it, now)) {
            ++it;
            continue;
        }
        absorbed.insert(absorbed.end(), it->region.cells.begin(), it->region.cells.end());
        it = tracks_.erase(it);
    }
    return absorbed;
}

std::vector<const Track*> Tracks::People() const {
    std::vector<const Track*> people;
    for (const Track& track : tracks_) {
        if (Counted(track)) people.push_back(&track);
    }
    return people;
}

void Tracks::Follow(Track& track, WarmRegion region, double now, double step) {
    const float quick = Weight(step, settings_.recentSeconds);
    const float slow = Weight(step, settings_.settleSeconds);
    track.row += quick * (region.row - track.row);
    track.col += quick * (region.col - track.col);
    track.settledRow += slow * (track.row - track.settledRow);
    track.settledCol += slow * (track.col - track.settledCol);
    track.region = std::move(region);
    ++track.seen;
    track.missed = 0;
    if (track.seen >= settings_.persistFrames) track.confirmed = true;
    if (Distance(track.row, track.col, track.bornRow, track.bornCol) >= settings_.moveCells)
        track.moved = true;
    // Right after a shift the quick centre stands off the settled one, for a few seconds.
    if (Distance(track.row, track.col, track.settledRow, track.settledCol) >= settings_.stirCells)
        track.stirred = now;
    if (LooksLikePerson(track.region)) track.lookedLike = now;
    if (Distance(track.region.row, track.region.col, track.stayRow, track.stayCol) >=
        settings_.moveCells)
        Stay(track, now);
    PassDoor(track);
}

// One who came to the door and on to doorDepthCells inside it has entered.
void Tracks::PassDoor(Track& track) {
    if (!track.fromDoor || !track.confirmed ||
        DepthInside(track.region.row, track.region.col) < settings_.doorDepthCells)
        return;
    track.fromDoor = false;
    ++door_.entered;
}

// How far inside the door a centre is, in cells from the edge of the view.
float Tracks::DepthInside(float row, float col) const {
    switch (settings_.door) {
        case DoorEdge::TOP:
            return row + 0.5f;
        case DoorEdge::BOTTOM:
            return float(rows_) - 0.5f - row;
        case DoorEdge::LEFT:
            return col + 0.5f;
        case DoorEdge::RIGHT:
            return float(cols_) - 0.5f - col;
        case DoorEdge::NONE:
            break;
    }
    return 1e9f;
}

bool Tracks::LooksLikePerson(const WarmRegion& region) const {
    return region.peak >= settings_.personPeak && region.peak - region.mean >= settings_.roundTop;
}

// A new region: a person coming in at the edge, one there from the start, one lost a moment
// ago nearby, or something that has yet to show that it looks like a person.
void Tracks::Begin(WarmRegion region, double now) {
    Track track;
    track.row = track.bornRow = track.settledRow = region.row;
    track.col = track.bornCol = track.settledCol = region.col;
    track.born = track.stirred = now;
    track.seen = 1;
    // What is at the edge from the start did not come in: it was there.
    track.cameIn = region.atEdge && now - start_ > settings_.startSeconds;
    track.fromDoor = (region.edges & DoorBit(settings_.door)) != 0;
    for (auto it = lost_.begin(); it != lost_.end(); ++it) {
        if (Distance(it->track.region.row, it->track.region.col, region.row, region.col) >
            settings_.inheritCells)
            continue;
        // Back from beyond the door: they come in again.
        const bool fromDoor = it->wentOut || (track.fromDoor && it->track.fromDoor);
        track = it->track;
        track.row = track.settledRow = region.row;
        track.col = track.settledCol = region.col;
        track.seen = 1;
        track.missed = 0;
        track.fromDoor = fromDoor;
        lost_.erase(it);
        break;
    }
    track.confirmed = track.confirmed || track.seen >= settings_.persistFrames;
    if (LooksLikePerson(region)) track.lookedLike = now;
    track.region = std::move(region);
    Stay(track, now);
    tracks_.push_back(std::move(track));
}

// Where a track's area is from now on, until it moves a cell away.
void Tracks::Stay(Track& track, double now) {
    track.stayRow = track.region.row;
    track.stayCol = track.region.col;
    track.stayed = now;
}

// Drops the tracks missed too long, remembering the people among them for a while.
void Tracks::Drop(double now) {
    lost_.erase(std::remove_if(
                    lost_.begin(), lost_.end(),
                    [&](const LostPerson& l) { return now - l.lost > settings_.inheritSeconds; }),
                lost_.end());
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        // Gone at the edge is gone out of the room; elsewhere it may be a frame too faint.
        const bool left = it->missed > 0 && it->region.atEdge;
        if (!left && it->missed <= settings_.missFrames) {
            ++it;
            continue;
        }
        if (Counted(*it)) {
            // Gone over the door's edge, having come in (or been in): gone out.
            const bool out = left && !it->fromDoor && (it->region.edges & DoorBit(settings_.door));
            door_.left += out;
            lost_.push_back(LostPerson{*it, now, out});
        }
        it = tracks_.erase(it);
    }
}

bool Tracks::Absorbed(const Track& track, double now) const {
    if (track.missed > 0) return false;
    // What does not look like a person and stays within a cell (a machine switched on, a
    // seat just left, a lamp) is taken soon...
    if (now - track.lookedLike >= settings_.seatSeconds &&
        now - track.stayed >= settings_.seatSeconds)
        return true;
    // ...what does, but has not moved or stirred at all since it appeared, later; a person,
    // once they stirred, never however still they sit.
    return !track.cameIn && !track.moved && track.stirred == track.born &&
           now - track.born >= settings_.stillSeconds;
}

bool Tracks::Counted(const Track& track) const {
    // A person's area has a round top at least now and then; a machine's, a lamp's, a seat's
    // never does, however it warms, wherever it stands.
    const bool lookedLike = track.lookedLike > -1e300;
    return lookedLike && track.confirmed && track.missed <= settings_.missFrames;
}

}  // namespace vz::heatmap

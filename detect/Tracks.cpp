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

}  // namespace

void Tracks::Restart() {
    tracks_.clear();
    lost_.clear();
}

std::vector<size_t> Tracks::Update(std::vector<WarmRegion> regions, double now, double step) {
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
}

// A new region: a person coming in at the edge, one lost a moment ago nearby, or something
// that has yet to show that it moves.
void Tracks::Begin(WarmRegion region, double now) {
    Track track;
    track.row = track.bornRow = track.settledRow = region.row;
    track.col = track.bornCol = track.settledCol = region.col;
    track.born = track.stirred = now;
    track.seen = 1;
    track.cameIn = region.atEdge;
    for (auto it = lost_.begin(); it != lost_.end(); ++it) {
        if (Distance(it->track.region.row, it->track.region.col, region.row, region.col) >
            settings_.inheritCells)
            continue;
        track = it->track;
        track.row = track.settledRow = region.row;
        track.col = track.settledCol = region.col;
        track.seen = 1;
        track.missed = 0;
        lost_.erase(it);
        break;
    }
    track.confirmed = track.confirmed || track.seen >= settings_.persistFrames;
    track.region = std::move(region);
    tracks_.push_back(std::move(track));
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
        if (Counted(*it)) lost_.push_back(LostPerson{*it, now});
        it = tracks_.erase(it);
    }
}

bool Tracks::Absorbed(const Track& track, double now) const {
    if (track.missed > 0) return false;
    // Only what never moved is taken soon: also what came in at the edge, which may be a
    // radiator there as well as a person who stopped at once.
    if (!track.moved) return now - track.born >= settings_.staticSeconds;
    return now - track.stirred >= settings_.stillSeconds;
}

bool Tracks::Counted(const Track& track) const {
    return (track.cameIn || track.moved) && track.confirmed && track.missed <= settings_.missFrames;
}

}  // namespace vz::heatmap

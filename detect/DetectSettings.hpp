#pragma once

#include <cstddef>

namespace vz::heatmap {

// The edge of the picture as drawn that is a door, if one is.
enum class DoorEdge { NONE, TOP, BOTTOM, LEFT, RIGHT };

// Everything the detector decides by, each fact once. Times are in seconds of the frames' own
// clock, so that they hold at any frame rate; the defaults come from the figures on the
// recorded scenes and the training paths (docs/detection.md).
struct DetectSettings {
    // A cell is warm when it stands this many degrees above its background at least: a person
    // seen from above is 5 to 12 degrees over a room, a sensor's noise a few tenths.
    float margin = 1.5f;
    // ...or this many times the noise seen, where the sensor is noisier than the margin allows
    // for: noise alone passes four standard deviations in 3 readings of 100,000, never in four
    // cells side by side for two frames running.
    float noiseSigmas = 4.0f;
    // The room is not empty when counting starts. The first frame's background is, cell by
    // cell, this low a share of the readings within roomCells of it (a square of 7 x 7): a
    // person covers a tenth of it, two neighbours a third, a warm machine less, so a quarter
    // is the room's own warmth there.
    size_t roomCells = 3;
    float roomShare = 0.25f;
    // The background follows the room (the sun, the heating) with this time constant, slow
    // enough that a person walking through leaves no trace in it.
    double backgroundSeconds = 60.0;
    // The noise estimate averages over this long, so that one odd frame does not move it.
    double noiseSeconds = 10.0;
    // What a cell has read lately, over this long: what an absorbed object leaves behind.
    double recentSeconds = 1.0;

    // A person covers at least this many warm cells; a reflection or a cup covers fewer.
    size_t minCells = 4;
    // Two peaks in one warm area are two people when each stands this far above the lowest
    // point between them: two heads at arm's length always do, a head's own noise never does.
    float splitDip = 2.0f;
    // ...and each peak has at least this many cells above the dip: two people sitting 2.5
    // cells apart meet where each of them has only a couple of cells left above it.
    size_t splitCells = 2;

    // A warm area looks like a person from above when its warmest cell stands this many
    // degrees over the room...
    float personPeak = 3.0f;
    // ...and this many over the area's mean: a head stands over the shoulders, the top of a
    // monitor, a radiator, a lamp or a seat just left is flat.
    float roundTop = 1.5f;

    // A warm area is a person once it has been seen in this many frames running: a flash of
    // warmth lasts one frame.
    size_t persistFrames = 2;
    // From one frame to the next a person's centre moves less than this many cells, plus the
    // walk: a brisk one (1.2 m/s at about 30 cm a cell from a ceiling) between the frames. The
    // cells alone are what a centre jumps when warm areas touch and part again.
    float reachCells = 2.0f;
    float walkCellsPerSecond = 4.0f;
    // Within that reach a person is the region nearest in place and warmth, a degree of warmth
    // weighing as much as this many cells: one who gets up leaves the nearer, cooler seat.
    float matchCellsPerDegree = 0.5f;
    // A person not seen for up to this many frames is still counted, so that one frame in
    // which the warm area is split or too faint does not drop them.
    size_t missFrames = 2;
    // A person lost from view and a warm area that appears within this distance and time are
    // the same person (two who parted after passing close, one who stood up).
    float inheritCells = 2.5f;
    double inheritSeconds = 5.0;

    // A warm area counts once it has looked like a person (below): people walk into view, or
    // were there from the start, or were lost a moment under someone walking past; lamps and
    // monitors are switched on where they stand and are flat. Within this far of where it
    // appeared it has not moved (and may be taken into the room), within this far of where it
    // stood for a while it stays.
    float moveCells = 1.0f;
    // What is at the edge in the first this many seconds was there, and did not come in.
    double startSeconds = 2.0;
    // A person stirs when the centre of their warm area (over recentSeconds) stands this many
    // cells off where it has settled (over settleSeconds): a fidget moves it by a few tenths
    // of a cell for a few seconds, the noise by a few hundredths.
    float stirCells = 0.15f;
    double settleSeconds = 20.0;
    // A warm area that has neither looked like a person nor moved a cell for this long is taken
    // into the room: a monitor switched on, a seat just left, a lamp. A person looks like one
    // within a frame or two whenever they are in full view.
    double seatSeconds = 3.0;
    // A person stays counted as long as they are there, however still. What looks like a
    // person but has not moved or stirred at all since it appeared is taken into the room
    // after this long: a person fidgets within two minutes, a warm thing never does.
    double stillSeconds = 120.0;

    // The door: people whose middle came this many cells inside it have entered; one who
    // comes to it and turns back stays within a body's width.
    DoorEdge door = DoorEdge::NONE;
    float doorDepthCells = 3.0f;

    // Occupied stays on for this long after the last person was seen, so that a frame that
    // misses everybody does not switch the lights off.
    double occupiedHoldSeconds = 0.5;
    // A gap in the frames longer than this (a paused view, a lost device) counts as this long,
    // so that the background does not leap towards one frame.
    double longestStepSeconds = 1.0;
};

}  // namespace vz::heatmap

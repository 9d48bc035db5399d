#pragma once

#include <optional>
#include <string>

#include "viewer/frame/Grid.hpp"

namespace vz::heatmap {

// The live view's keys.
enum class Key { QUIT, PAUSE, MIRROR, ROTATE, SNAPSHOT };

// q quit, space pause or resume, m mirror, r rotate, s snapshot; upper case alike. Other bytes are
// no key.
std::optional<Key> KeyFor(char typed);

// What the keys have made of the view so far.
struct ViewState {
    Flip flip = Flip::NONE;
    Rotation rotation = Rotation::R0;
    bool paused = false;
    bool quit = false;
    bool snapshotAsked = false;  // a picture of the frame shown is wanted
};

// m cycles the flips (none, h, v, hv), r turns a quarter clockwise more, s asks for a picture.
void Apply(Key key, ViewState& state);

// What has been typed on fd so far (a terminal in cbreak mode that never waits), or "" when
// nothing has, or fd is -1.
std::string TypedKeys(int fd);

// Waits up to milliseconds for something to be typed on fd (-1: just waits). A signal ends
// the wait early.
void AwaitTyping(int fd, int milliseconds);

}  // namespace vz::heatmap

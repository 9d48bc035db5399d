#pragma once

#include <optional>
#include <string>
#include <vector>

#include "viewer/frame/Grid.hpp"
#include "viewer/live/Cursor.hpp"

namespace vz::heatmap {

// The live view's keys.
enum class Key {
    QUIT,
    PAUSE,
    MIRROR,
    ROTATE,
    SNAPSHOT,
    LEFT,
    DOWN,
    UP,
    RIGHT,
    CURSOR,       // shows or hides the cursor
    HIDE_CURSOR,  // Esc
    HELP,
    ENTER,  // Return: the fleet's selected sensor alone
};

// The keys as the help line lists them, short enough for 80 columns (Esc, which also hides the
// cursor, is left to --help).
constexpr const char* kKeysHelp =
    "q quit, space pause, m mirror, r rotate, s save, arrows/hjkl cursor, c on/off";

// q quit, space pause or resume, m mirror, r rotate, s snapshot, h j k l the cursor left, down,
// up, right, c the cursor shown or hidden, ? the help, Return (CR or LF) Enter; upper case alike.
// Other bytes are no key.
std::optional<Key> KeyFor(char typed);

// The keys in what was typed: the arrows' sequences ("\e[A" or "\eOA" and so on), Esc alone,
// and the bytes of KeyFor. Other sequences are skipped whole.
std::vector<Key> KeysIn(const std::string& typed);

// What the keys have made of the view so far.
struct ViewState {
    Flip flip = Flip::NONE;
    Rotation rotation = Rotation::R0;
    GridShape shape;  // of the readings before the turn: a turned publisher's are 32 x 24
    bool paused = false;
    bool quit = false;
    bool snapshotAsked = false;  // a picture of the frame shown is wanted
    CellCursor cursor;
    bool help = false;  // the status line lists the keys instead
};

// m cycles the flips (none, h, v, hv), r turns a quarter clockwise more, s asks for a picture;
// the arrows move the cursor over the picture as drawn (see MoveCursor), c shows or hides it,
// Esc hides it, ? shows or hides the help.
void Apply(Key key, ViewState& state);

// What has been typed on fd so far (a terminal in cbreak mode that never waits), or "" when
// nothing has, or fd is -1.
std::string TypedKeys(int fd);

// Waits up to milliseconds for something to be typed on fd (-1: just waits). A signal ends
// the wait early.
void AwaitTyping(int fd, int milliseconds);

}  // namespace vz::heatmap

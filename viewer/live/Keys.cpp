#include "viewer/live/Keys.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace vz::heatmap {

std::optional<Key> KeyFor(char typed) {
    switch (std::tolower(static_cast<unsigned char>(typed))) {
        case 'q':
            return Key::QUIT;
        case ' ':
            return Key::PAUSE;
        case 'm':
            return Key::MIRROR;
        case 'r':
            return Key::ROTATE;
        case 's':
            return Key::SNAPSHOT;
        case 'h':
            return Key::LEFT;
        case 'j':
            return Key::DOWN;
        case 'k':
            return Key::UP;
        case 'l':
            return Key::RIGHT;
        case 'c':
            return Key::CURSOR;
        case '?':
            return Key::HELP;
        case '\r':
        case '\n':
            return Key::ENTER;
        default:
            return std::nullopt;
    }
}

namespace {

constexpr char kEscape = '\x1b';
// The most bytes taken as typed at one time.
constexpr size_t kMostTyped = 4096;

// The arrow whose sequence ends in last ("\e[A" is up).
std::optional<Key> ArrowFor(char last) {
    switch (last) {
        case 'A':
            return Key::UP;
        case 'B':
            return Key::DOWN;
        case 'C':
            return Key::RIGHT;
        case 'D':
            return Key::LEFT;
        default:
            return std::nullopt;
    }
}

// The end of the sequence that starts with Esc at at ("\e[", "\eO", then parameters up to a final
// byte from '@' to '~'); at + 1 for Esc alone.
size_t SequenceEnd(const std::string& typed, size_t at) {
    if (at + 1 >= typed.size() || (typed[at + 1] != '[' && typed[at + 1] != 'O')) return at + 1;
    size_t end = at + 2;
    // With at 0, the loop stops on the A of "\e[A" and 3 is returned; "\e[1;5C" gives 6. Without a
    // final byte it runs to the end of typed, and the min below keeps the result there.
    while (end < typed.size() && !(typed[end] >= '@' && typed[end] <= '~'))
        ++end;
    return std::min(end + 1, typed.size());
}

void MoveBy(ViewState& state, int down, int across) {
    MoveCursor(state.cursor, down, across, DrawnRows(state.rotation, state.shape),
               DrawnColumns(state.rotation, state.shape));
}

// The keys that steer the cursor.
void ApplyToCursor(Key key, ViewState& state) {
    switch (key) {
        case Key::LEFT:
            return MoveBy(state, 0, -1);
        case Key::DOWN:
            return MoveBy(state, 1, 0);
        case Key::UP:
            return MoveBy(state, -1, 0);
        case Key::RIGHT:
            return MoveBy(state, 0, 1);
        case Key::CURSOR:
            state.cursor.shown = !state.cursor.shown;
            return;
        case Key::HIDE_CURSOR:
            state.cursor.shown = false;
            return;
        default:
            return;
    }
}

}  // namespace

std::vector<Key> KeysIn(const std::string& typed) {
    std::vector<Key> keys;
    for (size_t at = 0; at < typed.size();) {
        if (typed[at] != kEscape) {
            if (const std::optional<Key> key = KeyFor(typed[at])) keys.push_back(*key);
            ++at;
            continue;
        }
        const size_t end = SequenceEnd(typed, at);
        if (end == at + 1) {
            keys.push_back(Key::HIDE_CURSOR);
        } else if (end == at + 3) {
            // Only a sequence of three bytes can be a plain arrow; a longer one, such as an arrow
            // with a modifier, gives no key.
            if (const std::optional<Key> arrow = ArrowFor(typed[at + 2])) keys.push_back(*arrow);
        }
        at = end;
    }
    return keys;
}

void Apply(Key key, ViewState& state) {
    switch (key) {
        case Key::QUIT:
            state.quit = true;
            break;
        case Key::PAUSE:
            state.paused = !state.paused;
            break;
        case Key::MIRROR:
            state.flip = NextFlip(state.flip);
            break;
        case Key::ROTATE:
            state.rotation = NextRotation(state.rotation);
            KeepCursorWithin(state.cursor, DrawnRows(state.rotation, state.shape),
                             DrawnColumns(state.rotation, state.shape));
            break;
        case Key::SNAPSHOT:
            state.snapshotAsked = true;
            break;
        case Key::HELP:
            state.help = !state.help;
            break;
        default:
            ApplyToCursor(key, state);
            break;
    }
}

std::string TypedKeys(int fd) {
    std::string keys;
    if (fd < 0) return keys;
    // All that waits (up to a bound, against a flood), so that a burst of arrows is not cut inside
    // a sequence: an Esc alone and a letter would be other keys.
    char typed[64];
    ssize_t count = 0;
    while (keys.size() < kMostTyped && (count = read(fd, typed, sizeof typed)) > 0)
        keys.append(typed, static_cast<size_t>(count));
    return keys;
}

void AwaitTyping(int fd, int milliseconds) {
    pollfd input{fd, POLLIN, 0};
    // With a count of 0 poll looks at no descriptor and only sleeps. Its result is not needed, as
    // TypedKeys finds out what came.
    poll(&input, fd < 0 ? 0 : 1, milliseconds);
}

}  // namespace vz::heatmap

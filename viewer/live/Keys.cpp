#include "viewer/live/Keys.hpp"

#include <poll.h>
#include <unistd.h>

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
        default:
            return std::nullopt;
    }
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
            break;
        case Key::SNAPSHOT:
            state.snapshotAsked = true;
            break;
    }
}

std::string TypedKeys(int fd) {
    if (fd < 0) return "";
    char typed[64];
    const ssize_t count = read(fd, typed, sizeof typed);
    return count > 0 ? std::string(typed, static_cast<size_t>(count)) : "";
}

void AwaitTyping(int fd, int milliseconds) {
    pollfd input{fd, POLLIN, 0};
    poll(&input, fd < 0 ? 0 : 1, milliseconds);
}

}  // namespace vz::heatmap

#include "viewer/picture/Snapshot.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/WriteWhole.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

// Names tried for one second's snapshots before giving up.
constexpr int kNamesPerSecond = 100;

// Writes bytes to path; false when the file exists and may not be replaced.
bool WriteFile(const std::string& path, const std::string& bytes, bool replace) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST && !replace) return false;
    bool written = fd >= 0 && WriteWhole(fd, bytes);
    int error = errno;
    if (fd >= 0 && close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        throw std::runtime_error("writing the picture " + path +
                                 " failed: " + std::strerror(error));
    }
    return true;
}

}  // namespace

std::string EncodePicture(const Grid& grid, const PictureSettings& settings) {
    return EncodeFramePng(grid, PictureRange(grid, settings), settings.scale, settings.smooth);
}

void WriteSnapshot(const std::string& path, const Grid& grid, const PictureSettings& settings) {
    WriteFile(path, EncodePicture(grid, settings), true);
}

std::string WriteTimestampedSnapshot(const Frame& frame, const PictureSettings& settings) {
    const std::string png = EncodePicture(frame.grid, settings);
    const std::string stem = "heatmap-" + FileNameTime(frame.time);
    for (int copy = 1; copy <= kNamesPerSecond; ++copy) {
        const std::string name = stem + (copy == 1 ? "" : "-" + std::to_string(copy)) + ".png";
        if (WriteFile(name, png, false)) return name;
    }
    throw std::runtime_error("writing a picture failed: " + stem + ".png and " +
                             std::to_string(kNamesPerSecond - 1) + " more names are taken");
}

}  // namespace vz::heatmap

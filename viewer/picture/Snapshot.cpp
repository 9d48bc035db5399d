#include "viewer/picture/Snapshot.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/WriteWholeFile.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

// Names tried for one second's snapshots before giving up.
constexpr int kNamesPerSecond = 100;

// Writes bytes to path whole or not at all (an old picture there stays until the new one is
// complete); false when the file exists and may not be replaced.
bool WriteFile(const std::string& path, const std::string& bytes, bool replace) {
    const int failure = WriteWholeFile(path, bytes, replace);
    if (failure == EEXIST && !replace) return false;
    if (failure != 0) {
        throw std::runtime_error("writing the picture " + path +
                                 " failed: " + std::strerror(failure));
    }
    return true;
}

}  // namespace

std::string EncodePicture(const Grid& grid, const PictureSettings& settings) {
    const Range range = PictureRange(grid, settings);
    if (settings.width == 0) return EncodeFramePng(grid, range, settings.scale, settings.smooth);
    return EncodeFramePng(grid, range, MapOfWidth(grid.rows, grid.columns, settings.width),
                          settings.smooth);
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

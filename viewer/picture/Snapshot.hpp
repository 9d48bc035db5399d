#pragma once

#include <string>

#include "viewer/frame/Frame.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// The PNG of grid as settings say.
std::string EncodePicture(const Grid& grid, const PictureSettings& settings);

// Writes the picture of grid to path, replacing what is there only once it is whole: a
// failed write leaves the old picture. Throws std::runtime_error naming the file when it
// cannot.
void WriteSnapshot(const std::string& path, const Grid& grid, const PictureSettings& settings);

// Writes the picture of frame to a new file "heatmap-YYYYMMDD-HHMMSS.png" in the current
// folder, named by the frame's local time ("-2", "-3", ... added when the name is taken), and
// returns the name. Throws std::runtime_error when it cannot.
std::string WriteTimestampedSnapshot(const Frame& frame, const PictureSettings& settings);

}  // namespace vz::heatmap

#pragma once

#include <string>

namespace vz::heatmap {

// Writes bytes as the file at path, whole or not at all: they go to a temporary file beside it
// (TempBeside), which then takes path's place. With replace false a path already taken is left
// as it is (EEXIST). The temporary file is removed again when anything fails. What path names
// that is not a plain file (a FIFO, a device) is written into as before, never replaced; a
// symbolic link is followed. Returns 0, or the errno of what failed.
int WriteWholeFile(const std::string& path, const std::string& bytes, bool replace);

}  // namespace vz::heatmap

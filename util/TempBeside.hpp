#pragma once

#include <string>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// A new, empty file open for writing.
struct TempFile {
    UniqueFd fd;  // none when it could not be made, with errno set
    std::string path;
};

// Makes a temporary file in the folder of path, so that it can be renamed over path: named
// ".NAME.XXXXXX" after it, with the mode 0644 leaves after the umask, as an ordinary new file
// would have.
TempFile MakeTempBeside(const std::string& path);

}  // namespace vz::heatmap

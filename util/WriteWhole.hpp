#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vz::heatmap {

// Writes all of bytes to fd, going on after a short write or a signal. False, with errno set,
// when a write fails (a full disk that takes nothing counts as ENOSPC).
bool WriteWhole(int fd, const std::string& bytes);

// The same for up to kMostPieces pieces written one after another, with as few writev(2) calls
// as the kernel allows: one, for a regular file with room.
constexpr size_t kMostPieces = 8;
bool WriteWhole(int fd, std::initializer_list<std::string_view> pieces);

}  // namespace vz::heatmap

#pragma once

#include <string>

// Writes all of bytes to fd, going on after a short write or a signal. False, with errno set,
// when a write fails (a full disk that takes nothing counts as ENOSPC).
bool WriteWhole(int fd, const std::string& bytes);

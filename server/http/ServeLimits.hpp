#pragma once

#include <chrono>
#include <cstddef>

namespace vz::heatmap {

// What one client may cost the server. A request head beyond these is refused (414, 431); one
// that has not arrived whole within its deadline is cut off, however steadily it trickles in.
constexpr size_t kLongestUrl = 8192;
constexpr size_t kLongestHeaderLine = 8192;
constexpr size_t kLargestHead = 16 * 1024;
constexpr size_t kMostHeadLines = 100;
constexpr std::chrono::seconds kHeadDeadline{5};
// How long a client may take nothing of what waits for it (an answer, its stream's events)
// before it is dropped.
constexpr std::chrono::seconds kStalledClient{5};

// The memory each connection works in (its request head, the start of its answer): a head
// too large for it is refused by the HTTP library itself, with 431 or 414.
constexpr size_t kConnectionMemory = 32 * 1024;

// Connections held at once, and from one client address: an idle connection costs memory and
// a descriptor, never a thread, so these are far above what browsers need (a page, a stream and
// a picture or two each), and in all well below the usual 1024 descriptors of a process.
constexpr unsigned kMostConnections = 512;
constexpr unsigned kMostConnectionsPerAddress = 64;

}  // namespace vz::heatmap

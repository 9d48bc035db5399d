#pragma once

namespace vz::heatmap {

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed (read-only for 0, write-only
// for 1 and 2), so that a device opened later never lands on a standard descriptor and gets the
// program's drawing or messages written onto it. False if one could not be filled.
bool EnsureStandardDescriptors();

}  // namespace vz::heatmap

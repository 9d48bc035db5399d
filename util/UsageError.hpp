#pragma once

#include <stdexcept>

namespace vz::heatmap {

// A request that cannot be carried out as given, found before anything was opened: the
// programs report it like a bad command line (status 2).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vz::heatmap

#pragma once

#include <sys/stat.h>

#include <string>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// A symbolic link that exists from construction to destruction, and is only removed if it is
// still the very one made here: in the folder it was made in, even when a directory on its
// path has been swapped since, and not when anything else has taken its place.
class Link {
public:
    // Makes path a symbolic link to target; an existing path is never replaced. An empty path
    // makes nothing. Throws std::runtime_error naming the path when it cannot be made.
    Link(const std::string& path, const std::string& target);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

private:
    bool StillOurs() const;

    std::string name_;  // the last part of the path, in folder_
    UniqueFd folder_;
    struct stat made_ {};
};

}  // namespace vz::heatmap

#include "sim/Link.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vz::heatmap {

namespace {

struct Place {
    std::string folder, name;
};

// Splits at the slash before the last part; the name keeps any slashes that end the path, so
// that making the link fails for them as it would for the whole path.
Place PlaceOf(const std::string& path) {
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return {".", path};
    const size_t slash = path.rfind('/', end);
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

[[noreturn]] void CannotMake(const std::string& path, int error) {
    throw std::runtime_error("cannot make the link " + path + ": " + std::strerror(error) +
                             (error == EEXIST ? " (it is never replaced)" : ""));
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

Link::Link(const std::string& path, const std::string& target) {
    if (path.empty()) return;
    const Place place = PlaceOf(path);
    folder_.reset(open(place.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_) CannotMake(path, errno);
    if (symlinkat(target.c_str(), folder_.get(), place.name.c_str()) != 0) CannotMake(path, errno);
    name_ = place.name;
    if (fstatat(folder_.get(), name_.c_str(), &made_, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        unlinkat(folder_.get(), name_.c_str(), 0);
        CannotMake(path, error);
    }
}

Link::~Link() {
    if (name_.empty() || !StillOurs()) return;
    unlinkat(folder_.get(), name_.c_str(), 0);
}

// A link made again in its place can get the freed inode number back, but never the same
// change time.
bool Link::StillOurs() const {
    struct stat now {};
    return fstatat(folder_.get(), name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(now.st_mode) && now.st_dev == made_.st_dev && now.st_ino == made_.st_ino &&
           SameTime(now.st_ctim, made_.st_ctim);
}

}  // namespace vz::heatmap

#include "viewer/keep/PendingFile.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "util/TempBeside.hpp"

namespace vz::heatmap {

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Takes the lock that IsBeingWritten looks for; 0 or errno.
int Lock(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

}  // namespace

PendingFile::~PendingFile() {
    if (!placed_ && !tempName_.empty()) unlink(tempName_.c_str());
}

int PendingFile::Make(const std::string& path) {
    path_ = path;
    fd_.reset(open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (!fd_ && (errno == EOPNOTSUPP || errno == EISDIR)) {
        TempFile temp = MakeTempBeside(path);
        fd_ = std::move(temp.fd);
        if (fd_) tempName_ = temp.path;
    }
    if (!fd_) return errno;
    return Lock(fd_.get());
}

int PendingFile::Place(bool replace) {
    if (placed_) return 0;
    if (replace) {
        if (IsBeingWritten(path_)) return EBUSY;
        // A nameless file gets a hidden name first, which rename then moves over the old one.
        if (tempName_.empty()) {
            TempFile name = MakeTempBeside(path_);
            if (!name.fd) return errno;
            unlink(name.path.c_str());
            if (const int failure = LinkAs(name.path)) return failure;
            tempName_ = name.path;
        }
        if (rename(tempName_.c_str(), path_.c_str()) != 0) return errno;
    } else if (!tempName_.empty()) {
        if (renameat2(AT_FDCWD, tempName_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0)
            return errno;
    } else if (const int failure = LinkAs(path_)) {
        return failure;
    }
    placed_ = true;
    return 0;
}

// Links the nameless file in as name (which must be free).
int PendingFile::LinkAs(const std::string& name) const {
    if (linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    // Without the right to link by descriptor, by its name in /proc.
    const std::string byName = "/proc/self/fd/" + std::to_string(fd_.get());
    if (linkat(AT_FDCWD, byName.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

bool IsBeingWritten(const std::string& path) {
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return file && Lock(file.get()) == EWOULDBLOCK;
}

}  // namespace vz::heatmap

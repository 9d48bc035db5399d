/*
 * Puts bytes at a path in one of two ways, chosen by a stat of it. A regular file or a free name
 * gets a finished temporary file renamed onto it, while another kind of node is opened and written
 * directly. Failures travel up as errno values.
 */
#include "util/WriteWholeFile.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "util/TempBeside.hpp"
#include "util/UniqueFd.hpp"
#include "util/WriteWhole.hpp"

namespace vz::heatmap {

namespace {

// Into what is there (a FIFO, a device), as any program writes to such a node.
int WriteInto(const std::string& path, const std::string& bytes) {
    UniqueFd node(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!node || !WriteWhole(node.get(), bytes)) return errno;
    return close(node.release()) == 0 ? 0 : errno;
}

// The temporary file's bytes, then its move to path.
int WriteAndMove(TempFile& temp, const std::string& path, const std::string& bytes, bool replace) {
    if (!WriteWhole(temp.fd.get(), bytes)) return errno;
    // Closed before the move, so that an error only close reports still leaves path untouched.
    if (close(temp.fd.release()) != 0) return errno;
    // RENAME_NOREPLACE refuses, with EEXIST, a path that was created after the caller's stat.
    const int moved =
        replace ? rename(temp.path.c_str(), path.c_str())
                : renameat2(AT_FDCWD, temp.path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    return moved == 0 ? 0 : errno;
}

}  // namespace

int WriteWholeFile(const std::string& path, const std::string& bytes, bool replace) {
    std::string target = path;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (!replace) return EEXIST;
        if (!S_ISREG(info.st_mode)) return WriteInto(path, bytes);
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) != nullptr) target = resolved;  // a link stays
    }
    TempFile temp = MakeTempBeside(target);
    if (!temp.fd) return errno;
    const int failure = WriteAndMove(temp, target, bytes, replace);
    // failure already holds the errno, which unlink may overwrite.
    if (failure != 0) unlink(temp.path.c_str());
    return failure;
}

}  // namespace vz::heatmap

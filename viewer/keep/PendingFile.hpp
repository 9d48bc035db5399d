#pragma once

#include <string>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// A new plain file that is written first and takes its name only when Place is called. Until
// then it has no name anyone sees (a nameless file of the folder, or where the file system
// cannot make one, a hidden temporary name removed when it goes), so a run that ends before,
// even by a signal, leaves nothing, and a file it is to replace stays as it was. From its
// making to its end it is locked, so that another run does not replace it while it is written.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Makes the file in path's folder. 0, or the errno of what failed.
    int Make(const std::string& path);
    int fd() const { return fd_.get(); }
    // Gives the file path's name: with replace, over a plain file there unless that is
    // locked by another (EBUSY); without, only when the name is free (EEXIST). 0, or the errno
    // of what failed.
    int Place(bool replace);
    bool placed() const { return placed_; }

private:
    int LinkAs(const std::string& name) const;

    std::string path_;
    UniqueFd fd_;
    std::string tempName_;  // when the folder cannot hold a nameless file
    bool placed_ = false;
};

// True when the plain file at path is open in a PendingFile of some process. false also when
// there is no file.
bool IsBeingWritten(const std::string& path);

}  // namespace vz::heatmap

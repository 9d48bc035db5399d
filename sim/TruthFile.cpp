/*
 * Writes the true counts as comma-separated lines under a header. A regular or new path is locked,
 * and the lines go to a temporary file beside it, which takes the name by rename at the first
 * count, so a run that ends before then leaves an existing file's contents as they were. A path
 * that is something else, such as a pipe, is left to a TruthStream.
 */
#include "sim/TruthFile.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/WriteWhole.hpp"

namespace vz::heatmap {

namespace {

std::string Header(bool door) {
    return door ? "frame,people,entered,left\n" : "frame,people\n";
}

// More than a test: when the lock is free, the call takes it for fd.
bool IsLockedElsewhere(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace

TruthFile::TruthFile(const std::string& path, bool door) : path_(path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // stat succeeded, so errno is set by hand for the text Fail makes of it.
        errno = EISDIR;
        if (S_ISDIR(info.st_mode)) Fail("cannot write the true counts to ");
        stream_ = std::make_unique<TruthStream>(path, Header(door));
        return;
    }
    HoldTheName();
    file_ = MakeTempBeside(path);
    if (!file_.fd) Fail("cannot write the true counts beside ");
    // The new file is locked before it takes the name, so the lock never leaves the name.
    flock(file_.fd.get(), LOCK_EX | LOCK_NB);
    struct stat held {};
    // Without this the rename would replace an existing file's permission bits with the temporary
    // file's.
    if (!madeHeld_ && fstat(held_.get(), &held) == 0) fchmod(file_.fd.get(), held.st_mode & 07777);
    Append(Header(door));
}

// Opens the file at the name for writing, which a file this user may not write refuses, and
// locks it; made empty when there is none, so that there is something to lock.
void TruthFile::HoldTheName() {
    held_.reset(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644));
    madeHeld_ = static_cast<bool>(held_);
    if (!held_ && errno == EEXIST)
        held_.reset(open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!held_) Fail("cannot write the true counts to ");
    if (IsLockedElsewhere(held_.get())) {
        // The destructor does not run when the constructor throws, so the empty file is removed
        // here.
        if (madeHeld_) unlink(path_.c_str());
        throw std::runtime_error("another heatmap-sim is writing the true counts to " + path_);
    }
}

TruthFile::~TruthFile() {
    if (stream_ || placed_) return;
    if (file_.fd) unlink(file_.path.c_str());
    struct stat held {
    }, named{};
    // The empty file goes only while the name still leads to it: another file there differs in
    // inode or device.
    if (madeHeld_ && fstat(held_.get(), &held) == 0 && stat(path_.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        unlink(path_.c_str());
    }
}

void TruthFile::Write(uint64_t frame, size_t people) {
    WriteLine(std::to_string(frame) + ',' + std::to_string(people) + '\n');
}

void TruthFile::Write(uint64_t frame, size_t people, size_t entered, size_t left) {
    WriteLine(std::to_string(frame) + ',' + std::to_string(people) + ',' + std::to_string(entered) +
              ',' + std::to_string(left) + '\n');
}

void TruthFile::WriteLine(const std::string& line) {
    if (stream_) return stream_->Write(line);
    Append(line);
    // After the rename the same descriptor writes on under the final name, so one move is enough.
    if (placed_) return;
    if (rename(file_.path.c_str(), path_.c_str()) != 0) Fail("cannot move the true counts to ");
    placed_ = true;
}

void TruthFile::Append(const std::string& text) {
    if (!WriteWhole(file_.fd.get(), text)) Fail("writing the true counts to ");
}

void TruthFile::Fail(const std::string& what) const {
    throw std::runtime_error(what + path_ + ": " + std::strerror(errno));
}

}  // namespace vz::heatmap

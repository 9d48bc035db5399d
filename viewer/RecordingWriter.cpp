/*
 * Holds a recording file open for the life of the object: the constructor creates it and writes
 * the header, each Write appends one record, and the destructor closes it. Both kinds of write go
 * through WriteAll, which turns a failure into an exception.
 */
#include "RecordingWriter.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "UsageError.hpp"
#include "WholeWrite.hpp"

RecordingWriter::RecordingWriter(const std::string& path, bool replace) : path_(path) {
    // O_EXCL has the open itself refuse an existing file, leaving no gap between a check and the
    // creation.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    fd_ = open(path.c_str(), flags, 0644);
    if (fd_ < 0) {
        const bool exists = errno == EEXIST;
        throw UsageError("cannot record to " + path + ": " +
                         (exists ? "it exists already (--force replaces it)"
                                 : std::string(std::strerror(errno))));
    }
    // The destructor does not run for an object whose constructor throws, so the descriptor has to
    // be closed here.
    try {
        WriteAll(RecordingHeader());
    } catch (...) {
        close(fd_);
        throw;
    }
}

RecordingWriter::~RecordingWriter() {
    close(fd_);
}

void RecordingWriter::Write(const std::string& reply, WallTime time) {
    // clear keeps the buffer's capacity, so later records of similar size need no new allocation.
    record_.clear();
    AppendRecord(record_, reply, time);
    WriteAll(record_);
}

void RecordingWriter::WriteAll(const std::string& bytes) {
    // A regular file takes it in one call; WriteWhole goes on after a signal or a full disk.
    if (!WriteWhole(fd_, bytes)) {
        throw std::runtime_error("writing the recording " + path_ +
                                 " failed: " + std::strerror(errno));
    }
}

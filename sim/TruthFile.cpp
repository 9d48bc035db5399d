#include "sim/TruthFile.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/WriteWhole.hpp"

namespace vz::heatmap {

namespace {

bool IsOtherThanPlainFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

TruthFile::TruthFile(const std::string& path, bool door) : path_(path) {
    if (IsOtherThanPlainFile(path)) {
        file_.fd.reset(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        placed_ = true;
    } else {
        file_ = MakeTempBeside(path);
    }
    if (!file_.fd) Fail("cannot write the true counts to ");
    Append(door ? "frame,people,entered,left\n" : "frame,people\n");
}

TruthFile::~TruthFile() {
    if (!placed_ && file_.fd) unlink(file_.path.c_str());
}

void TruthFile::Write(uint64_t frame, size_t people) {
    WriteLine(std::to_string(frame) + ',' + std::to_string(people) + '\n');
}

void TruthFile::Write(uint64_t frame, size_t people, size_t entered, size_t left) {
    WriteLine(std::to_string(frame) + ',' + std::to_string(people) + ',' + std::to_string(entered) +
              ',' + std::to_string(left) + '\n');
}

void TruthFile::WriteLine(const std::string& line) {
    Append(line);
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

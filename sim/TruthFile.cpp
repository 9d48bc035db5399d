#include "sim/TruthFile.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vz::heatmap {

TruthFile::TruthFile(const std::string& path) : path_(path) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        throw std::runtime_error("cannot write the true counts to " + path + ": " +
                                 std::strerror(errno));
    }
    out_ << "frame,people\n" << std::flush;
}

void TruthFile::Write(uint64_t frame, size_t people) {
    out_ << frame << ',' << people << '\n' << std::flush;
    if (!out_) throw std::runtime_error("writing the true counts to " + path_ + " failed");
}

}  // namespace vz::heatmap

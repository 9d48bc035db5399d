/*
 * Creates a uniquely named hidden file next to a given path, because rename works only within one
 * file system. Names are drawn at random until one is free or the tries run out.
 */
#include "util/TempBeside.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

namespace vz::heatmap {

namespace {

constexpr int kNamesTried = 100;
constexpr int kRandomLetters = 6;

std::string RandomLetters(std::mt19937& random) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // sizeof counts the closing NUL: 62 letters give 63, so the last index is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string text;
    for (int i = 0; i < kRandomLetters; ++i)
        text += letters[pick(random)];
    return text;
}

}  // namespace

TempFile MakeTempBeside(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/a/b.txt" splits into "/a/" and "b.txt"; a path without a slash leaves folder empty,
    // meaning the current one.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::mt19937 random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid()));
    TempFile temp;
    for (int tried = 0; tried < kNamesTried; ++tried) {
        temp.path = folder + "." + name + "." + RandomLetters(random);
        temp.fd.reset(open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        // Only a taken name is worth another try; other errors would come again.
        if (temp.fd || errno != EEXIST) return temp;
    }
    return temp;
}

}  // namespace vz::heatmap

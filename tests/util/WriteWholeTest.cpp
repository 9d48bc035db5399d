/*
 * Checks on real files that WriteWhole joins its pieces in order, an empty one included, and that
 * it returns false with errno set when the file may grow no further.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/FilesLimited.hpp"
#include "tests/support/TempDir.hpp"
#include "util/WriteWhole.hpp"

using namespace vz::heatmap;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WithFilesLimitedTo;

TEST(WriteWhole, GoesOnAfterAShortWriteAndSaysWhyItStopped) {
    TempDir dir;
    const int whole = open((dir / "whole").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_TRUE(WriteWhole(whole, {"abc", "", "defgh"}));
    close(whole);
    EXPECT_EQ(ReadFile(dir / "whole"), "abcdefgh");

    const int cut = open((dir / "cut").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    bool written = true;
    int error = 0;
    // The first writev takes 10 of the 12 bytes; the one for the rest fails.
    WithFilesLimitedTo(10, [&] {
        written = WriteWhole(cut, {"abc", "", "defgh", "ijkl"});
        // Copied at once, before close or the lifting of the limit can change errno.
        error = errno;
    });
    close(cut);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadFile(dir / "cut"), "abcdefghij");
}

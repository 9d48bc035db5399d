// The owning descriptor type: each descriptor closed exactly once, by its last owner.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "util/UniqueFd.hpp"

using namespace vz::heatmap;

namespace {

// F_GETFD only reads the descriptor's flags and fails on a closed number, so the probe changes
// nothing.
bool IsOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

}  // namespace

TEST(UniqueFd, ClosesWhenItGoes) {
    const int fd = OpenNull();
    {
        const UniqueFd owner(fd);
        EXPECT_TRUE(owner);
        EXPECT_EQ(owner.get(), fd);
    }
    EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFd, EmptyHoldsNothing) {
    UniqueFd empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), -1);
    empty.reset();  // closes nothing
    EXPECT_FALSE(UniqueFd(-1));
}

TEST(UniqueFd, MovingHandsOverWithoutClosing) {
    const int fd = OpenNull();
    UniqueFd first(fd);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), fd);
    EXPECT_TRUE(IsOpen(fd));

    // Opened while fd is still open, so the two numbers differ and each IsOpen check speaks of one
    // descriptor only.
    const int other = OpenNull();
    UniqueFd third(other);
    third = std::move(second);  // the descriptor held before is closed
    EXPECT_FALSE(IsOpen(other));
    EXPECT_EQ(third.get(), fd);
    EXPECT_TRUE(IsOpen(fd));
    // A move assignment that closed its old descriptor before taking the new one would here close
    // the very one it should keep.
    auto& self = third;
    third = std::move(self);
    EXPECT_TRUE(IsOpen(fd)) << "moved onto itself";
}

TEST(UniqueFd, ReleaseGivesUpResetCloses) {
    const int fd = OpenNull();
    UniqueFd owner(fd);
    EXPECT_EQ(owner.release(), fd);
    EXPECT_FALSE(owner);
    EXPECT_TRUE(IsOpen(fd));

    // After release the descriptor is open without an owner, so it can be handed back; resetting
    // to next must then close fd but not next.
    owner.reset(fd);
    const int next = OpenNull();
    owner.reset(next);
    EXPECT_FALSE(IsOpen(fd));
    EXPECT_TRUE(IsOpen(next));
    owner.reset();
    EXPECT_FALSE(IsOpen(next));
    EXPECT_FALSE(owner);
}

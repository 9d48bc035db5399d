// The simulator's link: made where asked, removed only while it is still the one it made.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "sim/Link.hpp"

using namespace vz::heatmap;

namespace {

// Checks on real folders that a Link makes its symbolic link when constructed and removes it when
// destroyed, but only while it is still its own. Folders builds a new tree in which cur leads to
// d1, so a link asked for as cur/L is looked for at d1/L. The tamper cases change the tree while
// the Link lives, and KindOf tells what is left once it is gone. Folders has to outlive the Link,
// since its destructor clears the tree.
const std::string kTarget = "/dev/pts/4242";

const std::string kNothing = "nothing", kLink = "a link", kFile = "a file";

// Uses lstat, which looks at the link itself; stat would follow it and fail when the target does
// not exist. Whatever is there and is not a link counts as a file, a folder too.
const std::string& KindOf(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return kNothing;
    return S_ISLNK(info.st_mode) ? kLink : kFile;
}

// base/d1 and base/d2, with base/cur a link to d1: the link is made as base/cur/L.
class Folders {
public:
    Folders() {
        // mkdtemp writes the name it chose over the X's, so this must be an array that can be
        // written to.
        char dir[] = "/tmp/tavrel-link-XXXXXX";
        base = mkdtemp(dir);
        mkdir((base + "/d1").c_str(), 0700);
        mkdir((base + "/d2").c_str(), 0700);
        // The target is relative, so it is resolved from the folder that holds cur.
        symlink("d1", (base + "/cur").c_str());
    }
    // rmdir takes only empty folders, so the entries go first and base, reached by the empty name,
    // goes last. Names that are not there simply fail and are passed over.
    ~Folders() {
        for (const char* name : {"d1/L", "d2/L", "d1/L.new", "cur"})
            unlink((base + "/" + name).c_str());
        for (const char* name : {"d1", "d2", ""})
            rmdir((base + "/" + name).c_str());
    }
    std::string At(const std::string& name) const { return base + "/" + name; }
    // The user's own link to the same target, put in place of whatever is at name at once.
    void UsersLink(const std::string& name) const {
        ASSERT_EQ(symlink(kTarget.c_str(), At(name + ".new").c_str()), 0);
        // rename replaces the old entry in one step. The new link has the same target text but is
        // another file, so comparing targets alone could not tell it from the Link's own.
        ASSERT_EQ(rename(At(name + ".new").c_str(), At(name).c_str()), 0);
    }

    std::string base;
};

struct TamperCase {
    const char* what;
    std::function<void(const Folders&)> tamper;
    std::map<std::string, std::string> left;  // what is there once the Link is gone
};

}  // namespace

TEST(Link, RemovesOnlyItsOwnLink) {
    const TamperCase cases[] = {
        {"left alone", [](const Folders&) {}, {{"d1/L", kNothing}}},
        {"removed by someone else",
         [](const Folders& f) { unlink(f.At("d1/L").c_str()); },
         {{"d1/L", kNothing}}},
        {"replaced by the user's link to the same target",
         [](const Folders& f) { f.UsersLink("d1/L"); },
         {{"d1/L", kLink}}},
        {"replaced by a file",
         [](const Folders& f) {
             unlink(f.At("d1/L").c_str());
             std::ofstream(f.At("d1/L")) << "keep";
         },
         {{"d1/L", kFile}}},
        {"its folder swapped for one that holds the user's link",
         [](const Folders& f) {
             // After this cur/L leads to the user's link in d2 while the Link's own is still in
             // d1, so removing by the path first given would take the wrong one.
             f.UsersLink("d2/L");
             unlink(f.At("cur").c_str());
             symlink("d2", f.At("cur").c_str());
         },
         {{"d1/L", kNothing}, {"d2/L", kLink}}},
    };
    for (const TamperCase& c : cases) {
        SCOPED_TRACE(c.what);
        Folders folders;
        {
            const Link link(folders.At("cur/L"), kTarget);
            // Without this, a Link that made nothing would pass the cases that expect nothing to
            // be left.
            ASSERT_EQ(KindOf(folders.At("d1/L")), kLink);
            c.tamper(folders);
        }
        for (const auto& [name, kind] : c.left)
            EXPECT_EQ(KindOf(folders.At(name)), kind) << name;
    }
}

TEST(Link, MakesItPointAtTheTarget) {
    Folders folders;
    const Link link(folders.At("cur/L"), kTarget);
    // readlink adds no terminating zero; the zeroed array and the byte held back provide it.
    char target[256] = {};
    ASSERT_GT(readlink(folders.At("d1/L").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(target, kTarget);
}

TEST(Link, EmptyPathMakesNothing) {
    const Link link("", kTarget);
    SUCCEED();
}

TEST(Link, FailureNamesThePathAndTheCause) {
    Folders folders;
    // One plain file serves two cases: d1/L is already taken, and d1/L/M would need it to be a
    // folder.
    std::ofstream(folders.At("d1/L")) << "keep";
    const struct {
        std::string path, message;
    } cases[] = {
        {folders.At("missing/L"),
         "cannot make the link " + folders.At("missing/L") + ": No such file or directory"},
        {folders.At("d1/L/M"),
         "cannot make the link " + folders.At("d1/L/M") + ": Not a directory"},
        {folders.At("d1/L"),
         "cannot make the link " + folders.At("d1/L") + ": File exists (it is never replaced)"},
        {folders.At("d2/new/"),
         "cannot make the link " + folders.At("d2/new/") + ": No such file or directory"},
        {folders.At("d1/"),
         "cannot make the link " + folders.At("d1/") + ": File exists (it is never replaced)"},
    };
    for (const auto& c : cases) {
        try {
            const Link link(c.path, kTarget);
            // Reached only when no exception came; it records the failure and lets the other cases
            // run.
            ADD_FAILURE() << "made " << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // The refused "d2/new/" must not leave a link under the name without the slash.
    EXPECT_EQ(KindOf(folders.At("d2/new")), kNothing);
}

#include "AsNobody.hpp"
#include "DosFileSystem.hpp"
#include "Fd.hpp"
#include "TempTree.hpp"
#include "WalkFigures.hpp"
#include "WalkModes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The sizes of a chain's folders, the start (level 0) first, taken relative to
// each folder before, since the chain's path may be longer than the system's
// path limit.
std::vector<std::uint64_t> chainSizes(const std::string& start, int levels,
                                      const std::string& name) {
    std::vector<std::uint64_t> sizes;
    Fd fd(open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; fd; ++level) {
        struct stat status;
        if (fstat(fd.get(), &status) != 0)
            break;
        sizes.push_back(static_cast<std::uint64_t>(status.st_size));
        if (level == levels)
            break;
        fd = Fd(openat(fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (sizes.size() != static_cast<std::size_t>(levels) + 1)
        throw std::runtime_error("chain cut short below " + start);
    return sizes;
}

// A wrapper that runs the child under strace, its threads too, with these
// options and no output.
std::vector<std::string> underStrace(std::initializer_list<const char*> options) {
    std::vector<std::string> command = {"strace", "-f", "-qq", "-o", "/dev/null"};
    command.insert(command.end(), options.begin(), options.end());
    return command;
}

// Folders "s0", "s1", ... at the root, each with a file and a subfolder
// holding another: enough of them that many are listed after any other entry
// of the root, whatever the order. Returns what they add to both byte sums;
// each adds 2 files and 2 folders.
std::uint64_t makeSiblingTrees(TempTree& tree, int count) {
    std::uint64_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = "s" + std::to_string(i);
        tree.makeFolder(name);
        tree.makeFile(name + "/file", static_cast<std::uint64_t>(i) + 1);
        tree.makeFolder(name + "/inner");
        tree.makeFile(name + "/inner/file", 100);
        bytes += static_cast<std::uint64_t>(i) + 1 + 100 + walkedFolderBytes(tree, name, "") +
                 walkedFolderBytes(tree, name + "/inner", name);
    }
    return bytes;
}

} // namespace

class ScanFolderFaults : public WalkModes {};

TEST_P(ScanFolderFaults, UnlistableSubfolderIsCountedNotEnteredAndTheRestIsWalked) {
    SKIP_UNLESS_ROOT();
    TempTree tree;
    tree.makeFolder("before");
    tree.makeFile("before/f", 10);
    tree.makeFolder("locked", 0700);
    tree.makeFile("locked/hidden", 20);
    tree.makeFolder("locked/inner");
    tree.makeFolder("searchOnly", 0711);
    tree.makeFile("searchOnly/g", 30);
    tree.makeFolder("zafter");
    tree.makeFile("zafter/h", 40);
    tree.makeFile("top", 50);

    const ChildWalk asNobody{.asNobody = true};
    const WalkFigures figures = walkFiguresInChild(tree.root(), asNobody);
    // "locked" and "searchOnly" add only their entries in the root's listing.
    const std::uint64_t bytes =
        argumentBytes(tree) + 10 + 40 + 50 + walkedFolderBytes(tree, "before", "") +
        walkedFolderBytes(tree, "zafter", "") + tree.sizeOf("locked") + tree.sizeOf("searchOnly");
    EXPECT_EQ(figures, (WalkFigures{bytes, bytes, 3, 4}));

    // Root, with its overrides, sees everything.
    EXPECT_EQ(walkFigures(tree.root()).fileCount, 5u);
}

TEST_P(ScanFolderFaults, ListingThatFailsHalfwayKeepsWhatItAddedAndTheWalkGoesOn) {
    if (access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    TempTree tree;
    // Enough long names that the root's listing takes many reads.
    const int rootFiles = 3000;
    for (int i = 0; i < rootFiles; ++i)
        tree.makeFile(std::string(200, 'n') + std::to_string(i), 1);
    tree.makeFolder("sub");
    for (int i = 0; i < 5; ++i)
        tree.makeFile("sub/f" + std::to_string(i), 100);

    ChildWalk failing;
    // The second read of the listing, the first pass's, fails.
    failing.wrapper =
        underStrace({"-e", "trace=getdents64", "-e", "inject=getdents64:error=EIO:when=2"});
    const WalkFigures figures = walkFiguresInChild(tree.root(), failing);

    const std::uint64_t subFiles = 5;
    ASSERT_GT(figures.fileCount, subFiles);
    const std::uint64_t rootFilesAdded = figures.fileCount - subFiles;
    EXPECT_LT(rootFilesAdded, static_cast<std::uint64_t>(rootFiles));
    EXPECT_EQ(figures.folderCount, 1u);
    const std::uint64_t bytes =
        argumentBytes(tree) + rootFilesAdded * 1 + 5 * 100 + walkedFolderBytes(tree, "sub", "");
    EXPECT_EQ(figures.totalFileBytes, bytes);
    EXPECT_EQ(figures.totalUsedBytes, bytes);
}

TEST_P(ScanFolderFaults, TreeFarDeeperThanThePathLimitIsWalkedWithFewDescriptors) {
    TempTree tree;
    const int levels = 5000;
    const std::string deepest = tree.makeChain("", levels, "d");
    ASSERT_GT(tree.path(deepest).size(), 4096u * 2);
    // A file at the bottom shows that the walk got there.
    Fd fd(open(tree.path("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    for (int level = 0; level < levels; ++level) {
        fd = Fd(openat(fd.get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(fd);
    }
    {
        const Fd file(openat(fd.get(), "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(file);
        ASSERT_EQ(write(file.get(), "1234567", 7), 7);
    }
    fd.reset();

    ChildWalk fewFiles;
    fewFiles.fileLimit = 64;
    const WalkFigures figures = walkFiguresInChild(tree.root(), fewFiles);

    const std::vector<std::uint64_t> sizes = chainSizes(tree.root(), levels, "d");
    std::uint64_t bytes = argumentBytes(tree) + 7;
    for (int level = 1; level <= levels; ++level)
        bytes += 2 * sizes[level] + sizes[level - 1];
    EXPECT_EQ(figures, (WalkFigures{bytes, bytes, 1, static_cast<std::uint64_t>(levels)}));
}

TEST_P(ScanFolderFaults, DeepTreeWithSiblingsAtEveryLevelIsWalkedWithFewDescriptors) {
    // Deeper than the folder descriptors kept open, with more to do at every
    // level after the descent: each level holds a file, a leaf folder listed
    // after "next" or before it, and the next level.
    TempTree tree;
    const int levels = 60;
    std::uint64_t bytes = argumentBytes(tree);
    Fd fd(open(tree.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    std::uint64_t parentSize = tree.sizeOf("..");
    for (int level = 0; level < levels; ++level) {
        const Fd file(openat(fd.get(), "file", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(file);
        ASSERT_EQ(ftruncate(file.get(), level), 0);
        ASSERT_EQ(mkdirat(fd.get(), "leaf", 0755), 0);
        const Fd leafFile(openat(fd.get(), "leaf/z", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(leafFile);
        ASSERT_EQ(ftruncate(leafFile.get(), 1), 0);
        if (level + 1 < levels) {
            ASSERT_EQ(mkdirat(fd.get(), "next", 0755), 0);
        }
        struct stat here, leaf;
        ASSERT_EQ(fstat(fd.get(), &here), 0);
        ASSERT_EQ(fstatat(fd.get(), "leaf", &leaf, AT_SYMLINK_NOFOLLOW), 0);
        // This level's entry in its parent, its "." and "..", a level below
        // the argument; then its file, and the leaf walked with its file.
        if (level > 0)
            bytes += 2 * static_cast<std::uint64_t>(here.st_size) + parentSize;
        bytes += static_cast<std::uint64_t>(level) + 2 * static_cast<std::uint64_t>(leaf.st_size) +
                 static_cast<std::uint64_t>(here.st_size) + 1;
        parentSize = static_cast<std::uint64_t>(here.st_size);
        if (level + 1 < levels) {
            fd = Fd(openat(fd.get(), "next", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(fd);
        }
    }
    fd.reset();

    ChildWalk fewFiles;
    fewFiles.fileLimit = 40;
    EXPECT_EQ(walkFiguresInChild(tree.root(), fewFiles),
              (WalkFigures{bytes, bytes, 2u * levels, 2u * levels - 1}));
}

TEST_P(ScanFolderFaults, FolderPastTheLayersPathLimitIsCountedNotEntered) {
    TempTree tree;
    const std::string name(255, 'p');
    // Each level adds "/" and the name: enough of them to pass the limit.
    const std::size_t rootLength = tree.root().size();
    const int levels = static_cast<int>((DOS_MAX_PATH - rootLength) / 256) + 2;
    tree.makeChain("", levels, name);

    const std::vector<std::uint64_t> sizes = chainSizes(tree.root(), levels, name);
    std::uint64_t bytes = argumentBytes(tree);
    int listed = 0;
    int walked = 0;
    // Each folder is listed by its parent, if that was walked; it is walked
    // itself if its pattern fits.
    for (int level = 1; level <= levels && walked == level - 1; ++level) {
        bytes += sizes[level];
        ++listed;
        const std::size_t patternLength = rootLength + 256 * level + 4;
        if (patternLength < DOS_MAX_PATH) {
            bytes += sizes[level] + sizes[level - 1];
            ++walked;
        }
    }
    ASSERT_LT(walked, levels);
    ASSERT_GT(walked, 0);
    EXPECT_EQ(walkFigures(tree.root()),
              (WalkFigures{bytes, bytes, 0, static_cast<std::uint64_t>(listed)}));
}

// Bind mounts, made in a mount namespace of the child's own, show the root
// inside one of its folders twice, and a sibling folder inside another: the
// root's two appearances are counted, not entered; the sibling's, which is
// inside nothing it is, is walked where it appears.
TEST_P(ScanFolderFaults, FolderThatIsOneTheWalkIsInsideIsCountedNotEntered) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may bind-mount";
    if (access("/usr/bin/unshare", X_OK) != 0)
        GTEST_SKIP() << "unshare is not installed";
    TempTree tree;
    tree.makeFolder("a");
    tree.makeFolder("a/loop");
    tree.makeFolder("a/loop2");
    tree.makeFolder("b");
    tree.makeFile("b/f", 5);
    tree.makeFolder("c");
    tree.makeFile("c/g", 7);
    tree.makeFolder("d");
    tree.makeFolder("d/twin");

    ChildWalk bound;
    bound.wrapper = {"unshare",
                     "-m",
                     "--propagation",
                     "private",
                     "sh",
                     "-c",
                     "mount --bind \"$0\" \"$0/a/loop\" && mount --bind \"$0\" \"$0/a/loop2\" && "
                     "mount --bind \"$0/c\" \"$0/d/twin\" && exec \"$@\"",
                     tree.root()};
    const std::uint64_t rootSize = tree.sizeOf("");
    // "twin" is listed, and walked, as "c": its "." is c's, its ".." is d's.
    const std::uint64_t bytes =
        argumentBytes(tree) + walkedFolderBytes(tree, "a", "") + 2 * rootSize +
        walkedFolderBytes(tree, "b", "") + 5 + walkedFolderBytes(tree, "c", "") + 7 +
        walkedFolderBytes(tree, "d", "") + 2 * tree.sizeOf("c") + tree.sizeOf("d") + 7;
    const WalkFigures expected{bytes, bytes, 3, 7};
    for (const int fileLimit : {0, 16}) {
        SCOPED_TRACE("file limit " + std::to_string(fileLimit));
        bound.fileLimit = fileLimit;
        bound.timeoutSeconds = 60;
        EXPECT_EQ(walkFiguresInChild(tree.root(), bound), expected);
    }
}

TEST_P(ScanFolderFaults, AttributeThatCannotBeReadLeavesItsFolderWhole) {
    SKIP_UNLESS_ROOT();
    TempTree tree;
    tree.makeFolder("private", 0700);
    tree.makeFile("private/inside", 1000);
    if (!tree.setAttribute("private", "user.secret", "0123456789"))
        GTEST_SKIP() << "this file system takes no user extended attributes";
    const int siblings = 20;
    const std::uint64_t bytes =
        argumentBytes(tree) + tree.sizeOf("private") + makeSiblingTrees(tree, siblings);

    const ChildWalk asNobody{.asNobody = true};
    // Nobody may see the attribute's name but not its value: "user.secret"
    // counts as empty, 4 + 1 + 1 + 2 + 12 = 20 bytes, in a list of 24.
    // "private" is counted, not entered.
    EXPECT_EQ(walkFiguresInChild(tree.root(), asNobody),
              (WalkFigures{bytes, bytes + 24 / 2, 2u * siblings, 2u * siblings + 1}));
}

TEST_P(ScanFolderFaults, FolderReadableButNotSearchableGivesItsEntriesAsListed) {
    SKIP_UNLESS_ROOT();
    TempTree tree;
    tree.makeFolder("listOnly", 0744);
    tree.makeFile("listOnly/a", 100);
    tree.makeFile("listOnly/b", 200);
    tree.makeFile("listOnly/.c", 300);
    tree.makeFolder("listOnly/sub");
    tree.makeFile("listOnly/sub/deep", 400);
    const int siblings = 8;
    const std::uint64_t siblingBytes = makeSiblingTrees(tree, siblings);

    const ChildWalk asNobody{.asNobody = true};
    // Inside "listOnly" nothing can be looked at: its files and its folder
    // count with size 0, and "sub" is not entered. Its "." and ".." are its
    // entry in the root and the root, which could be read.
    const std::uint64_t bytes =
        argumentBytes(tree) + walkedFolderBytes(tree, "listOnly", "") + siblingBytes;
    EXPECT_EQ(walkFiguresInChild(tree.root(), asNobody),
              (WalkFigures{bytes, bytes, 3 + 2u * siblings, 2 + 2u * siblings}));

    // Walked as the argument, its "." is read through the open folder; its
    // "..", which is reached through it, cannot be read.
    const std::uint64_t own = tree.sizeOf("listOnly");
    EXPECT_EQ(walkFiguresInChild(tree.path("listOnly"), asNobody), (WalkFigures{own, own, 3, 1}));
}

TEST_P(ScanFolderFaults, EntriesWhoseSizeCannotBeReadCountWithoutIt) {
    if (access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    TempTree tree;
    tree.makeFile("a", 1);
    tree.makeFile("victim", 1000);
    tree.makeFile("z", 2);
    // A folder whose size query fails but which can be entered, holding more
    // nested folders than the walk keeps descriptors, so that it must open
    // that folder again and know it for the same.
    tree.makeFolder("vfolder");
    tree.makeFile("vfolder/f", 7);
    const int chains = 3;
    const int levels = 20;
    // "vfolder" lists the root as its "..".
    std::uint64_t bytes = argumentBytes(tree) + 1 + 2 + 7 + tree.sizeOf("");
    for (int c = 0; c < chains; ++c) {
        const std::string chain = "vfolder/c" + std::to_string(c);
        tree.makeFolder(chain);
        tree.makeFile(tree.makeChain(chain, levels, "d") + "/bottom", 5);
        const std::vector<std::uint64_t> sizes = chainSizes(tree.path(chain), levels, "d");
        // The chain's top lists "vfolder", whose size is not known, as "..".
        bytes += 2 * sizes[0] + 5;
        for (int level = 1; level <= levels; ++level)
            bytes += 2 * sizes[level] + sizes[level - 1];
    }
    tree.makeFolder("zafter");
    tree.makeFile("zafter/h", 40);
    bytes += 40 + walkedFolderBytes(tree, "zafter", "");

    ChildWalk failing;
    // Every size query of the two names fails; nothing else does.
    failing.wrapper = underStrace({"-P", "victim", "-P", "vfolder", "-e", "trace=newfstatat", "-e",
                                   "inject=newfstatat:error=EIO"});
    // "victim" is a file of size 0; "vfolder" a folder of size 0, as its own
    // "." and as ".." of its chains, walked in full.
    EXPECT_EQ(walkFiguresInChild(tree.root(), failing),
              (WalkFigures{bytes, bytes, 5 + chains, 2 + chains * (levels + 1)}));
}

INSTANTIATE_WALK_MODES(ScanFolderFaults);

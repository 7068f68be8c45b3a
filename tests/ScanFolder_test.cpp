#include "ScanCounters.hpp"
#include "TempTree.hpp"
#include "TmpfsTree.hpp"
#include "WalkFigures.hpp"
#include "WalkModes.hpp"
#include "refuseSystemCalls.hpp"
#include "scanFolder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

WalkFigures sameSums(unsigned __int128 bytes, std::uint64_t files, std::uint64_t folders) {
    return {bytes, bytes, files, folders};
}

// Two files and two folders with attributes of known sizes; false when the
// file system takes no user attributes. The lists:
// - "one", 10 bytes: "user.a" = "xyz", 4 + 1 + 1 + 2 + 7 + 3 = 18, rounded to
//   20; with the list's own 4, 24.
// - "two", 20 bytes: "user.first", 100 bytes, 8 + 11 + 100 = 119 -> 120, and
//   "user.b", empty, 8 + 7 = 15 -> 16: a list of 140.
// - "tagged": "user.t", 10 bytes, 8 + 7 + 10 = 25 -> 28: a list of 32, listed
//   as "tagged" in the root, as "." inside, and as ".." in "tagged/child".
bool makeTaggedTree(TempTree& tree) {
    tree.makeFile("one", 10);
    if (!tree.setAttribute("one", "user.a", "xyz"))
        return false;
    tree.makeFile("two", 20);
    tree.setAttribute("two", "user.first", std::string(100, 'v'));
    tree.setAttribute("two", "user.b", "");
    tree.makeFolder("tagged");
    tree.setAttribute("tagged", "user.t", std::string(10, 't'));
    tree.makeFolder("tagged/child");
    return true;
}

// Its figures, the attribute lists aside.
WalkFigures taggedTreeFigures(const TempTree& tree) {
    return sameSums(argumentBytes(tree) + 10 + 20 + walkedFolderBytes(tree, "tagged", "") +
                        walkedFolderBytes(tree, "tagged/child", "tagged"),
                    2, 2);
}

// What its attribute lists add to totalUsedBytes.
constexpr std::uint64_t kTaggedTreeLists = 24 / 2 + 140 / 2 + 3 * (32 / 2);

} // namespace

class ScanFolder : public WalkModes {};

TEST_P(ScanFolder, EmptyFolderAddsOnlyItsDotEntries) {
    TempTree tree;
    EXPECT_EQ(walkFigures(tree.root()), sameSums(argumentBytes(tree), 0, 0));
}

TEST_P(ScanFolder, FilesAndFoldersHiddenOrNotAreCountedAndEntered) {
    TempTree tree;
    tree.makeFile("plain", 100);
    tree.makeFile("empty");
    tree.makeFile(".hidden", 3);
    tree.makeFile("readonly", 11);
    tree.setMode("readonly", 0444);
    tree.makeFolder("sub");
    tree.makeFile("sub/inside", 7);
    tree.makeFolder("sub/deeper");
    tree.makeFolder(".hiddenFolder");
    tree.makeFile(".hiddenFolder/in", 5);
    // Only "." and ".." themselves are skipped.
    tree.makeFolder("...");
    tree.makeFile(".../dots", 13);
    tree.makeFolder(".x");
    tree.makeFile(".x/x", 17);
    tree.makeFolder(".x/..y");

    const std::uint64_t files = 100 + 0 + 3 + 11 + 7 + 5 + 13 + 17;
    const std::uint64_t folders =
        walkedFolderBytes(tree, "sub", "") + walkedFolderBytes(tree, "sub/deeper", "sub") +
        walkedFolderBytes(tree, ".hiddenFolder", "") + walkedFolderBytes(tree, "...", "") +
        walkedFolderBytes(tree, ".x", "") + walkedFolderBytes(tree, ".x/..y", ".x");
    const std::uint64_t servedBefore = searchReadAheadServed();
    EXPECT_EQ(walkFigures(tree.root()), sameSums(argumentBytes(tree) + files + folders, 8, 6));
    // The read-ahead, where it is on, served the folders below the argument.
    if (GetParam() && readAheadHasThreads())
        EXPECT_GT(searchReadAheadServed(), servedBefore);
    else
        EXPECT_EQ(searchReadAheadServed(), servedBefore);
}

TEST_P(ScanFolder, SymbolicLinksAreFilesAndNeverFollowed) {
    TempTree tree;
    tree.makeFile("target", 1000);
    tree.makeFolder("folder");
    tree.makeFile("folder/big", 50000);
    tree.makeLink("toFile", "target");
    tree.makeLink("toFolder", "folder");
    tree.makeLink("toNothing", "no such entry");
    tree.makeLink("toItsOwnFolder", ".");
    tree.makeLink("folder/toParent", "..");

    // A link's size is that of the link itself: the length of its target.
    const std::uint64_t links = tree.sizeOf("toFile") + tree.sizeOf("toFolder") +
                                tree.sizeOf("toNothing") + tree.sizeOf("toItsOwnFolder") +
                                tree.sizeOf("folder/toParent");
    EXPECT_EQ(links, 6u + 6 + 13 + 1 + 2);
    const std::uint64_t bytes =
        argumentBytes(tree) + 1000 + 50000 + links + walkedFolderBytes(tree, "folder", "");
    EXPECT_EQ(walkFigures(tree.root()), sameSums(bytes, 7, 1));
}

TEST_P(ScanFolder, NamedPipeIsCountedWithoutBlocking) {
    TempTree tree;
    tree.makeFifo("pipe");
    tree.makeFile("after", 9);
    ChildWalk how;
    how.timeoutSeconds = 30;
    EXPECT_EQ(walkFiguresInChild(tree.root(), how), sameSums(argumentBytes(tree) + 9, 2, 0));
}

TEST_P(ScanFolder, ExtendedAttributesAddHalfTheirListSize) {
    TempTree tree;
    if (!makeTaggedTree(tree))
        GTEST_SKIP() << "this file system takes no user extended attributes";
    WalkFigures expected = taggedTreeFigures(tree);
    expected.totalUsedBytes += kTaggedTreeLists;
    EXPECT_EQ(walkFigures(tree.root()), expected);
}

TEST_P(ScanFolder, AttributeCallsRefusedOrFailingGiveWhatCanBeRead) {
    // The calls relative to a folder refused as an older kernel or a sandbox
    // refuses them: the same figures. Failing as some file systems make
    // them fail: what could be read.
    TempTree tree;
    if (!makeTaggedTree(tree))
        GTEST_SKIP() << "this file system takes no user extended attributes";
    // Each value counted as empty: "one" 4 + 16; "two" 4 + 20 + 16; "tagged" 4 + 16.
    const std::uint64_t emptyValues = 20 / 2 + 40 / 2 + 3 * (20 / 2);
    struct Case {
        const char* what;
        std::vector<long> calls;
        int error;
        std::uint64_t lists;
    };
    const Case cases[] = {
        {"as they are", {}, 0, kTaggedTreeLists},
        {"refused as by an older kernel",
         {kGetxattratCall, kListxattratCall},
         ENOSYS,
         kTaggedTreeLists},
        {"refused as by a sandbox", {kGetxattratCall, kListxattratCall}, EPERM, kTaggedTreeLists},
        {"values refused as by a sandbox", {kGetxattratCall}, EPERM, kTaggedTreeLists},
        {"lists failing", {kListxattratCall}, EIO, 0},
        {"values not supported", {kGetxattratCall}, ENOTSUP, emptyValues},
    };
    for (const Case& c : cases) {
        ChildWalk how;
        how.refusedCalls = c.calls;
        how.refusedWith = c.error;
        WalkFigures expected = taggedTreeFigures(tree);
        expected.totalUsedBytes += c.lists;
        EXPECT_EQ(walkFiguresInChild(tree.root(), how), expected) << c.what;
    }
}

TEST(addEntrySizes, FollowsTheListRule) {
    struct Case {
        std::uint64_t cbFile;
        ULONG cbList;
        std::uint64_t addedToUsed;
    };
    const Case cases[] = {
        {0, 0, 0},
        {10, 4, 10},
        {10, 5, 12},
        {10, 7, 13},
        {0, 8, 4},
        {0, 0xFFFFFFFFu, 0x7FFFFFFFu},
        // A single entry past 4 GiB is no longer cut to 32 bits.
        {0x100000000ull + 5, 4, 0x100000000ull + 5},
    };
    for (const auto& c : cases) {
        FILEFINDBUF4 entry{};
        entry.cbFile = c.cbFile;
        entry.cbList = c.cbList;
        const unsigned __int128 fileBefore = totalFileBytes;
        const unsigned __int128 usedBefore = totalUsedBytes;
        addEntrySizes(entry);
        EXPECT_EQ(totalFileBytes - fileBefore, c.cbFile) << c.cbFile << " " << c.cbList;
        EXPECT_EQ(totalUsedBytes - usedBefore, c.addedToUsed) << c.cbFile << " " << c.cbList;
    }
}

// Whatever the sums stood at, three entries of the largest size take them
// past 2^64 and add exactly their sizes.
TEST(addEntrySizes, SumsGoPastTwoToThe64) {
    FILEFINDBUF4 entry{};
    entry.cbFile = INT64_MAX;
    entry.cbList = 4;
    const unsigned __int128 fileBefore = totalFileBytes;
    const unsigned __int128 usedBefore = totalUsedBytes;
    for (int time = 0; time < 3; ++time)
        addEntrySizes(entry);
    const unsigned __int128 added = 3 * static_cast<unsigned __int128>(INT64_MAX);
    EXPECT_EQ(totalFileBytes - fileBefore, added);
    EXPECT_EQ(totalUsedBytes - usedBefore, added);
}

TEST_P(ScanFolder, SumsPassFourGibibytesWithoutWrapping) {
    TempTree tree;
    const std::uint64_t gib = 1024ull * 1024 * 1024;
    tree.makeFile("big", 3 * gib);
    tree.makeFile("bigger", 5 * gib - 296);
    tree.makeFolder("more");
    tree.makeFile("more/last", 300);
    const std::uint64_t bytes =
        argumentBytes(tree) + 8 * gib + 4 + walkedFolderBytes(tree, "more", "");
    EXPECT_EQ(walkFigures(tree.root()), sameSums(bytes, 3, 1));
}

// Two files of the largest size a file may claim pass 2^64 together, where
// 64-bit sums would wrap to a few hundred bytes. In a subfolder, which the
// read-ahead, where it is on, lists ahead of the walk.
TEST_P(ScanFolder, SumsPastTwoToThe64AreExact) {
    TmpfsTree tmpfs;
    if (!tmpfs.missing().empty())
        GTEST_SKIP() << tmpfs.missing();
    TempTree& tree = tmpfs.tree();
    tree.makeFolder("sub");
    if (!tmpfs.makeFile("sub/a", kLargestFileSize) || !tmpfs.makeFile("sub/b", kLargestFileSize))
        GTEST_SKIP() << tmpfs.missing();
    const unsigned __int128 bytes = 2 * static_cast<unsigned __int128>(kLargestFileSize) +
                                    argumentBytes(tree) + walkedFolderBytes(tree, "sub", "");
    ASSERT_GT(bytes, static_cast<unsigned __int128>(UINT64_MAX));
    const WalkFigures expected = sameSums(bytes, 2, 1);
    EXPECT_EQ(walkFigures(tree.root()), expected);
    EXPECT_EQ(walkFiguresInChild(tree.root(), {}), expected);
}

TEST_P(ScanFolder, TrailingSeparatorGivesTheSameFigures) {
    TempTree tree;
    tree.makeFile("a", 1);
    tree.makeFolder("sub");
    tree.makeFile("sub/b", 2);
    const WalkFigures plain = walkFigures(tree.root());
    EXPECT_EQ(walkFigures(tree.root() + "/"), plain);
    EXPECT_EQ(walkFigures(tree.root() + "//"), plain);
    EXPECT_EQ(plain.fileCount, 2u);
    EXPECT_EQ(plain.folderCount, 1u);
}

TEST_P(ScanFolder, CountersOnlyGrow) {
    TempTree tree;
    tree.makeFile("a", 5);
    const WalkFigures before{totalFileBytes, totalUsedBytes, fileCount, folderCount};
    const WalkFigures once = walkFigures(tree.root());
    const WalkFigures twice = walkFigures(tree.root());
    EXPECT_EQ(once, twice);
    EXPECT_EQ(fileCount, before.fileCount + 2);
}

INSTANTIATE_WALK_MODES(ScanFolder);

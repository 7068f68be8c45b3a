// The read-ahead's bounds hold at every moment: with many wide folders
// prepared at once, what it holds of listings and descriptors never passes
// what the README states (16 MB, 32 descriptors), and the walk's figures are
// those of a walk without it.

#include "ReadAheadPool.hpp"
#include "SearchReadAhead.hpp"
#include "TempTree.hpp"
#include "WalkFigures.hpp"
#include "WalkModes.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include <unistd.h> // link

namespace {

constexpr std::size_t kStatedBytes = 16 * 1024 * 1024;
constexpr std::size_t kStatedDescriptors = 32;

// `folders` folders of a file and `entries` hard links to it (one file could
// not have so many), with names of 200 bytes:
// each listing takes some 2.5 MB, so that the threads, each on a folder of
// its own, would hold far more than the bound between them. Each folder has
// a few subfolders too, whose descriptors the threads share.
void makeWideFolders(TempTree& tree, int folders, int entries) {
    const std::string padding(190, 'n');
    for (int folder = 0; folder < folders; ++folder) {
        const std::string name = "wide" + std::to_string(folder);
        tree.makeFolder(name);
        tree.makeFile(name + "/source", 1);
        for (int sub = 0; sub < 3; ++sub) {
            tree.makeFolder(name + "/sub" + std::to_string(sub));
            tree.makeFile(name + "/sub" + std::to_string(sub) + "/file", sub);
        }
        for (int entry = 0; entry < entries; ++entry) {
            const std::string link = tree.path(name + "/" + padding + std::to_string(entry));
            if (::link(tree.path(name + "/source").c_str(), link.c_str()) != 0)
                throw std::runtime_error("link " + link);
        }
    }
}

} // namespace

TEST(ReadAheadBudget, ManyWideFoldersAtOnceStayWithinTheStatedBounds) {
    if (!readAheadHasThreads())
        GTEST_SKIP() << "the read-ahead is off on a single CPU";
    TempTree tree;
    makeWideFolders(tree, 16, 6000);
    setSearchReadAhead(false);
    const WalkFigures plain = walkFigures(tree.root());
    setSearchReadAhead(true);
    ASSERT_EQ(plain.fileCount, 16u * (1u + 6000u + 3u));

    ReadAheadPool& pool = ReadAheadPool::shared();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(walkFigures(tree.root()), plain);
        EXPECT_GT(pool.bytesHighWater(), 0u); // The read-ahead was at work.
        EXPECT_LE(pool.bytesHighWater(), kStatedBytes);
        EXPECT_LE(pool.descriptorsHighWater(), kStatedDescriptors);
    }
}

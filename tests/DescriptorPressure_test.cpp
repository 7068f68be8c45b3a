// Walks with few file descriptors to spare: under low soft limits, and with
// many descriptors inherited open from the parent. The figures must be those
// of a walk with descriptors to spare, with the read-ahead and without it.

#include "TempTree.hpp"
#include "WalkFigures.hpp"
#include "WalkModes.hpp"

#include <gtest/gtest.h>

#include <string>

#include <sys/resource.h>

namespace {

// Enough folders that the read-ahead's threads all have work, wide levels
// whose folders each hold files, and a chain deeper than the folders the
// walk keeps open, with a file and a side folder at every level.
void makeBusyTree(TempTree& tree) {
    for (int top = 0; top < 8; ++top) {
        const std::string a = "top" + std::to_string(top);
        tree.makeFolder(a);
        tree.makeFile(a + "/a", static_cast<std::uint64_t>(top));
        for (int middle = 0; middle < 8; ++middle) {
            const std::string b = a + "/mid" + std::to_string(middle);
            tree.makeFolder(b);
            for (int leaf = 0; leaf < 4; ++leaf) {
                const std::string c = b + "/leaf" + std::to_string(leaf);
                tree.makeFolder(c);
                for (int file = 0; file < 3; ++file)
                    tree.makeFile(c + "/f" + std::to_string(file),
                                  static_cast<std::uint64_t>(file));
            }
        }
    }
    std::string level = "";
    for (int depth = 0; depth < 40; ++depth) {
        level += level.empty() ? "chain" : "/chain";
        tree.makeFolder(level);
        tree.makeFile(level + "/x", static_cast<std::uint64_t>(depth));
        tree.makeFolder(level + "/side");
        tree.makeFile(level + "/side/y", 1);
    }
}

bool hardLimitAllows(rlim_t descriptors) {
    rlimit files;
    return getrlimit(RLIMIT_NOFILE, &files) == 0 &&
           (files.rlim_max == RLIM_INFINITY || files.rlim_max >= descriptors);
}

struct Pressure {
    const char* name;
    int fileLimit;
    int inherited;
};

// From a limit at which little more than the standard descriptors fit, up to
// one at which the read-ahead has room; and the usual limit with all but a
// few numbers taken by inherited descriptors.
constexpr Pressure kPressures[] = {
    {"limit 6", 6, 0},
    {"limit 8", 8, 0},
    {"limit 12", 12, 0},
    {"limit 16", 16, 0},
    {"limit 24", 24, 0},
    {"limit 32", 32, 0},
    {"limit 40", 40, 0},
    {"limit 64", 64, 0},
    {"limit 1024, 1,000 inherited", 1024, 1000},
    {"limit 1024, 1,012 inherited", 1024, 1012},
    {"limit 1024, 1,018 inherited", 1024, 1018},
};

} // namespace

class DescriptorPressure : public WalkModes {};

TEST_P(DescriptorPressure, FiguresAreThoseOfAWalkWithDescriptorsToSpare) {
    if (!hardLimitAllows(1024 + 64))
        GTEST_SKIP() << "the hard limit of open files is below 1088";
    TempTree tree;
    makeBusyTree(tree);
    const WalkFigures expected = walkFiguresInChild(tree.root(), ChildWalk{});
    ASSERT_EQ(expected.folderCount, 8u + 64u + 256u + 80u);
    for (const Pressure& pressure : kPressures) {
        SCOPED_TRACE(pressure.name);
        ChildWalk how;
        how.fileLimit = pressure.fileLimit;
        how.inheritedDescriptors = pressure.inherited;
        how.timeoutSeconds = 60;
        EXPECT_EQ(walkFiguresInChild(tree.root(), how), expected);
    }
}

INSTANTIATE_WALK_MODES(DescriptorPressure);

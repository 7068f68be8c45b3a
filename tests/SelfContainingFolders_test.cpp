// Folders that contain themselves: a FUSE file system may show a folder inside
// itself with the same device and inode (sshfs -o follow_symlinks, with a
// link to "." or to an ancestor), so that its paths never end. A folder entry
// that is a folder the walk is inside is counted, with its size as its parent
// lists it, and not entered; any other folder is entered, also one that is
// the same as another elsewhere.

#include "FuseMount.hpp"
#include "ReferenceWalk.hpp"
#include "TreeDescription.hpp"
#include "WalkModes.hpp"
#include "WalkWays.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

// Far more than a walk of these trees takes, yet an end to one that does not
// stop where it should.
constexpr int kWalkTimeoutSeconds = 60;

struct LoopCase {
    const char* what;
    TreeDescription tree;
    std::uint64_t files;
    std::uint64_t folders;
};

std::vector<LoopCase> loopCases() {
    std::vector<LoopCase> cases;
    {
        TreeDescription tree;
        tree.file("a", 10);
        tree.folder("sub");
        tree.file("sub/b", 20);
        tree.alias("self", "");
        cases.push_back({"an alias of the root in the root", tree, 2, 2});
    }
    {
        TreeDescription tree;
        tree.file("a", 10);
        tree.alias("one", "");
        tree.folder("sub", 8192);
        tree.file("sub/b", 20);
        tree.alias("two", "");
        cases.push_back({"two aliases of the root in the root", tree, 2, 3});
    }
    {
        TreeDescription tree;
        tree.folder("g");
        tree.file("g/file", 1);
        tree.folder("g/p");
        tree.folder("g/p/c", 12288);
        tree.file("g/p/c/x", 2);
        tree.alias("g/p/c/up", "g");
        tree.file("g/p/c/after", 3);
        cases.push_back({"an alias of its grandparent, two levels down", tree, 3, 4});
    }
    {
        TreeDescription tree;
        tree.folder("d", 6144);
        tree.alias("d/me", "d");
        tree.file("d/f", 4);
        cases.push_back({"an alias of its own folder below the argument", tree, 1, 2});
    }
    {
        // Neither sibling is inside the other: both are entered, as is the
        // folder they stand for.
        TreeDescription tree;
        tree.folder("shared", 8192);
        tree.file("shared/s", 30);
        tree.folder("shared/deep");
        tree.file("shared/deep/t", 40);
        tree.folder("x");
        tree.alias("x/one", "shared");
        tree.alias("x/two", "shared");
        cases.push_back({"two siblings that stand for one other folder", tree, 6, 7});
    }
    {
        // Entered through "toA", "a" holds an alias of the root, which the
        // walk is inside by then as well.
        TreeDescription tree;
        tree.folder("a");
        tree.file("a/f", 5);
        tree.alias("a/back", "");
        tree.folder("b");
        tree.alias("b/toA", "a");
        cases.push_back({"an alias of a folder that holds an alias of the root", tree, 2, 5});
    }
    return cases;
}

} // namespace

class SelfContainingFolders : public WalkModes {};

TEST_P(SelfContainingFolders, AreCountedNotEnteredAndEveryWalkEnds) {
    SKIP_UNLESS_MOUNTABLE(FuseKind::Tree);
    for (const LoopCase& c : loopCases()) {
        SCOPED_TRACE(c.what);
        const FuseMount mount(c.tree);
        const WalkFigures reference = referenceWalk(mount.root());
        EXPECT_EQ(reference.fileCount, c.files);
        EXPECT_EQ(reference.folderCount, c.folders);
        // In a child only, which can be ended: a walk that loops would hang
        // this process. Once a walk of the tree has failed, its other ways
        // are not tried: each may run to the timeout.
        for (const WalkWay& way : walkWays(false, kWalkTimeoutSeconds)) {
            try {
                const WalkFigures walked = walkFiguresThatWay(mount.root(), way);
                EXPECT_EQ(walked, reference) << way.what;
                if (walked != reference)
                    break;
            } catch (const std::exception& error) {
                ADD_FAILURE() << way.what << ": " << error.what();
                break;
            }
        }
    }
}

INSTANTIATE_WALK_MODES(SelfContainingFolders);

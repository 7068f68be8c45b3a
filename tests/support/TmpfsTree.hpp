#pragma once

// A TempTree on a tmpfs, for files that claim sizes that the usual file
// systems refuse: tmpfs takes up to 2^63 - 1 bytes, and a file's bytes that
// were never written are holes that cost no memory.
//
// - As root, the tree gets a tmpfs of its own, mounted on a fresh temporary
//   folder where the test process stands, so that the programs it starts see
//   it too, and unmounted when the object goes. Any other user, or a root that
//   may not mount, gets the first tmpfs among the mounts that it may write,
//   such as /dev/shm or /run/user/UID.
// - Where there is none, or it refuses a file's size, missing() says why, for
//   GTEST_SKIP.

#include "TempTree.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The largest size a file may claim: off_t's greatest, 2^63 - 1.
constexpr std::uint64_t kLargestFileSize = INT64_MAX;

class TmpfsTree {
public:
    TmpfsTree();
    ~TmpfsTree();
    TmpfsTree(const TmpfsTree&) = delete;
    TmpfsTree& operator=(const TmpfsTree&) = delete;

    // Why there is no tree to use; empty while there is one.
    const std::string& missing() const { return m_missing; }
    // The tree, while missing() is empty.
    TempTree& tree() { return *m_tree; }

    // A file as TempTree::makeFile makes it; false, with missing() saying why,
    // where there is no tree or the tmpfs refuses the size.
    bool makeFile(std::string_view relative, std::uint64_t size);

private:
    std::optional<TempTree> m_mountPoint; // only where this object mounted the tmpfs
    std::optional<TempTree> m_tree;
    std::string m_missing;
};

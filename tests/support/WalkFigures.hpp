#pragma once

// Runs the program's folder walk for a test and tells what it added to the
// four scan counters.
//
// walkFigures runs it in this process, on a thread with a stack that holds the
// deepest walk. walkFiguresInChild runs it in a process of its own, walk_bench
// started through ChildProcess, optionally under a wrapper command such as
// strace, as the user nobody (through setpriv), or with a low soft limit of
// open files; the child walks with the read-ahead on or off as this process
// has it, and may start with many descriptors open, as a leaky launcher leaves
// them; a child that has not finished within the timeout is killed and the
// test fails, so that a walk that blocks or loops cannot hang the suite. The
// child may also refuse chosen system calls, as an older kernel or a sandbox
// would.

#include "TempTree.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The byte sums as wide as the program's own, so that they compare exactly
// past 2^64; operator<< writes them in decimal.
struct WalkFigures {
    unsigned __int128 totalFileBytes = 0;
    unsigned __int128 totalUsedBytes = 0;
    std::uint64_t fileCount = 0;
    std::uint64_t folderCount = 0;

    friend bool operator==(const WalkFigures&, const WalkFigures&) = default;
};

std::ostream& operator<<(std::ostream& out, const WalkFigures& figures);

WalkFigures walkFigures(const std::string& folder);

// What a folder of the tree other than the argument adds to both byte sums
// when it is walked: its entry in its parent's listing, its own "." and its
// "..", which is the parent.
std::uint64_t walkedFolderBytes(const TempTree& tree, const std::string& folder,
                                const std::string& parent);
// What the argument, the tree's root, adds: its "." and "..".
std::uint64_t argumentBytes(const TempTree& tree);

struct ChildWalk {
    std::vector<std::string> wrapper = {}; // Command and arguments to run the child under.
    bool asNobody = false;                 // Walk as nobody (AsNobody.hpp), if root.
    int fileLimit = 0;                     // Soft limit of open files, if not 0.
    int inheritedDescriptors = 0;          // Open in the child from its start, besides 0, 1 and 2.
    int timeoutSeconds = 120;
    std::vector<long> refusedCalls = {}; // System calls that fail with refusedWith.
    int refusedWith = 0;
};

// Starts a walk of `folder` in a process of its own, with the read-ahead on,
// and ends that process with exit(0) from its main
// thread as soon as the read-ahead has served a folder, the walk still under
// way. Returns the child's exit code, or -1 if it did not exit normally or
// took longer than the timeout.
int endMidWalkInChild(const std::string& folder, int timeoutSeconds);

// Throws std::runtime_error when the child fails, is killed or prints no figures.
WalkFigures walkFiguresInChild(const std::string& folder, const ChildWalk& how);

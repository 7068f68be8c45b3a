#pragma once

// Runs the program's folder walk for a test and tells what it added to the
// four scan counters.
//
// walkFigures runs it in this process, on a thread with a stack that holds the
// deepest walk. walkFiguresInChild runs it in a fresh copy of the test program
// (started from the top, before any test), optionally under a wrapper command
// such as strace, as the user nobody, or with a low soft limit of open files;
// a child that has not finished within the timeout is killed and the test
// fails, so that a walk that blocks or loops cannot hang the suite.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct WalkFigures {
    std::uint64_t totalFileBytes = 0;
    std::uint64_t totalUsedBytes = 0;
    std::uint64_t fileCount = 0;
    std::uint64_t folderCount = 0;

    friend bool operator==(const WalkFigures&, const WalkFigures&) = default;
};

std::ostream& operator<<(std::ostream& out, const WalkFigures& figures);

WalkFigures walkFigures(const std::string& folder);

struct ChildWalk {
    std::vector<std::string> wrapper; // Command and arguments to run the child under.
    bool asNobody = false;            // Walk without root's overrides, as nobody.
    int fileLimit = 0;                // Soft limit of open files, if not 0.
    int timeoutSeconds = 120;
};

// Runs `check` in a forked child that has taken the identity of nobody, and
// returns its result (the child's exit code), or -1 if the child did not end
// normally.
int inChildAsNobody(int (*check)(const void* context), const void* context);

// Throws std::runtime_error when the child fails, is killed or prints no figures.
WalkFigures walkFiguresInChild(const std::string& folder, const ChildWalk& how);

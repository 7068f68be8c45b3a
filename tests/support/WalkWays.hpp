#pragma once

// The ways a walk suite runs the walk of one tree, so that a table of them
// stands in place of a case for each: in this process, and in a child
// (walk_bench, which checks the folder given as the viewer does) as it is,
// at low limits of open files, and with the attribute calls relative to a
// folder refused, as by a kernel before 6.13. Each way walks with the
// read-ahead on or off as this process has it (WalkModes).

#include "WalkFigures.hpp"

#include <optional>
#include <string>
#include <vector>

struct WalkWay {
    std::string what;
    std::optional<ChildWalk> child; // In this process when empty.
};

// Every way; without the one in this process where a walk of the tree might
// never end, since only a child can be ended. Each child that has not ended
// within `timeoutSeconds` is killed, and its walk throws.
std::vector<WalkWay> walkWays(bool inThisProcess, int timeoutSeconds);

// Throws as walkFiguresInChild does.
WalkFigures walkFiguresThatWay(const std::string& folder, const WalkWay& way);

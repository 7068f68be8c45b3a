/*
 * Builds the table of ways a walk suite walks one tree, and walks a tree one given way, in this
 * process or through walkFiguresInChild. Every child way shares one timeout and differs from the
 * plain child in one setting.
 */
#include "WalkWays.hpp"

#include "refuseSystemCalls.hpp"

#include <cerrno>

std::vector<WalkWay> walkWays(bool inThisProcess, int timeoutSeconds) {
    std::vector<WalkWay> ways;
    if (inThisProcess)
        ways.push_back({"in this process", std::nullopt});
    const ChildWalk child{.timeoutSeconds = timeoutSeconds};
    ways.push_back({"in a child", child});
    for (int limit : {16, 8}) {
        ChildWalk fewFiles = child;
        fewFiles.fileLimit = limit;
        ways.push_back({"in a child at a file limit of " + std::to_string(limit), fewFiles});
    }
    ChildWalk olderKernel = child;
    // ENOSYS is what a kernel without these calls answers.
    olderKernel.refusedCalls = {kGetxattratCall, kListxattratCall};
    olderKernel.refusedWith = ENOSYS;
    ways.push_back({"in a child without the attribute calls relative to a folder", olderKernel});
    return ways;
}

WalkFigures walkFiguresThatWay(const std::string& folder, const WalkWay& way) {
    return way.child ? walkFiguresInChild(folder, *way.child) : walkFigures(folder);
}

/*
 * Runs the program's walk, either in this process or as walk_bench in a child, and turns the
 * result into WalkFigures. In this process, walkFigures runs scanFolder on a thread with a large
 * stack and takes the difference of the counters before and after. For a child, runChild assembles
 * walk_bench's command line from ChildWalk and waits for it under a timeout; walkFiguresInChild
 * then parses the four figures the child prints. The helpers walkedFolderBytes and argumentBytes
 * give the byte amounts that tests expect from folder sizes.
 */
#include "WalkFigures.hpp"

#include "AsNobody.hpp"
#include "ChildProcess.hpp"
#include "ScanCounters.hpp"
#include "SearchReadAhead.hpp"
#include "TestPaths.hpp"
#include "scanFolder.hpp"

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <pthread.h>

namespace {

struct WalkJob {
    std::string folder;
    WalkFigures figures;
};

// Only the difference from the counters' values before the walk is kept, so counts left over from
// earlier walks in this process do not matter.
void* runWalk(void* argument) {
    auto* job = static_cast<WalkJob*>(argument);
    const WalkFigures before{totalFileBytes, totalUsedBytes, fileCount, folderCount};
    scanFolder(job->folder.c_str());
    job->figures = {totalFileBytes - before.totalFileBytes, totalUsedBytes - before.totalUsedBytes,
                    fileCount - before.fileCount, folderCount - before.folderCount};
    return nullptr;
}

// The decimal number after `label` at the front of `text`, which then starts
// past it; false where there is none or it does not fit. By hand, since sscanf
// reads no 128-bit number.
template <typename Number>
bool takeFigure(std::string_view& text, std::string_view label, Number* value) {
    if (!text.starts_with(label))
        return false;
    text.remove_prefix(label.size());
    // For an unsigned type, ~0 is its greatest value, which is 2^64 - 1 for 64 bits.
    constexpr Number greatest = ~Number(0);
    Number number = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        const Number digit = static_cast<Number>(text[digits] - '0');
        // Stops before number * 10 + digit could wrap: the largest 64-bit value ends in 5, so with
        // number at 1844674407370955161, the digit 5 fits but 6 does not.
        if (number > (greatest - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    if (digits == 0)
        return false;
    text.remove_prefix(digits);
    *value = number;
    return true;
}

bool parseFigures(std::string_view text, WalkFigures* figures) {
    WalkFigures parsed;
    // The labels must come in this order with single spaces between them; anything after
    // folderCount's digits is ignored.
    if (!takeFigure(text, "totalFileBytes=", &parsed.totalFileBytes) ||
        !takeFigure(text, " totalUsedBytes=", &parsed.totalUsedBytes) ||
        !takeFigure(text, " fileCount=", &parsed.fileCount) ||
        !takeFigure(text, " folderCount=", &parsed.folderCount))
        return false;
    *figures = parsed;
    return true;
}

} // namespace

std::ostream& operator<<(std::ostream& out, const WalkFigures& figures) {
    return out << "{totalFileBytes=" << IString(figures.totalFileBytes)
               << " totalUsedBytes=" << IString(figures.totalUsedBytes)
               << " fileCount=" << figures.fileCount << " folderCount=" << figures.folderCount
               << "}";
}

std::uint64_t walkedFolderBytes(const TempTree& tree, const std::string& folder,
                                const std::string& parent) {
    // The folder adds its own size twice, once as its entry in the parent's listing and once as
    // its own "."; its ".." adds the parent's size.
    return 2 * tree.sizeOf(folder) + tree.sizeOf(parent);
}

std::uint64_t argumentBytes(const TempTree& tree) {
    // path("..") is the parent of the root, which is the root's "..".
    return tree.sizeOf("") + tree.sizeOf("..");
}

WalkFigures walkFigures(const std::string& folder) {
    WalkJob job{folder, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // scanFolder runs on a thread with a stack of kScanStackBytes instead of on the caller's
    // stack.
    pthread_attr_setstacksize(&attributes, kScanStackBytes);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, runWalk, &job);
    pthread_attr_destroy(&attributes);
    if (error != 0)
        throw std::runtime_error(std::string("pthread_create: ") + std::strerror(error));
    // The join comes before the return, so the thread is done with `job` before the function ends.
    pthread_join(thread, nullptr);
    return job.figures;
}

namespace {

struct ChildRun {
    bool timedOut = false;
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs walk_bench on `folder` as `how` says, with `options` of its own and
// the read-ahead on or off as this process has it.
ChildRun runChild(const std::string& folder, const ChildWalk& how,
                  std::vector<std::string> options) {
    std::optional<testsupport::NobodyChild> nobody;
    if (how.asNobody)
        nobody.emplace();
    // The wrapper's words come first, then walk_bench as nobody would run it, then the options.
    std::vector<std::string> command = how.wrapper;
    const std::vector<std::string> program =
        nobody ? nobody->command(testpaths::walkBenchExe())
               : std::vector<std::string>{testpaths::walkBenchExe()};
    command.insert(command.end(), program.begin(), program.end());
    if (!searchReadAhead())
        command.push_back("--plain");
    if (how.fileLimit > 0)
        command.push_back("--file-limit=" + std::to_string(how.fileLimit));
    if (!how.refusedCalls.empty()) {
        std::string refused = "--refuse=";
        for (long call : how.refusedCalls)
            refused.append(std::to_string(call)).append(",");
        // The last comma becomes a colon: calls {1, 2} refused with 38 give "--refuse=1,2:38".
        refused.back() = ':';
        command.push_back(refused + std::to_string(how.refusedWith));
    }
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(folder);

    std::vector<std::string> environment;
    // The leak checker cannot run under a tracer.
    if (!how.wrapper.empty())
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    if (nobody)
        environment = nobody->environment(std::move(environment));
    testsupport::ChildProcess child(command, environment,
                                    testsupport::LeakedDescriptors{how.inheritedDescriptors});
    ChildRun run;
    // An empty result means the timeout passed; the child is killed either way, and exitCode stays
    // -1 for a child that timed out.
    const std::optional<int> code = child.waitForExit(std::chrono::seconds(how.timeoutSeconds));
    run.timedOut = !code;
    child.kill();
    run.exitCode = code.value_or(-1);
    run.output = child.standardOutput();
    run.errors = child.standardError();
    return run;
}

} // namespace

int endMidWalkInChild(const std::string& folder, int timeoutSeconds) {
    ChildWalk how;
    how.timeoutSeconds = timeoutSeconds;
    // runChild reads the read-ahead setting of this process, so it is switched on for the child
    // and then put back as it was.
    const bool readAhead = searchReadAhead();
    setSearchReadAhead(true);
    const ChildRun run = runChild(folder, how, {"--end-midway"});
    setSearchReadAhead(readAhead);
    return run.timedOut ? -1 : run.exitCode;
}

WalkFigures walkFiguresInChild(const std::string& folder, const ChildWalk& how) {
    const ChildRun run = runChild(folder, how, {});
    if (run.timedOut)
        throw std::runtime_error("the walk did not end within " +
                                 std::to_string(how.timeoutSeconds) + " s");
    WalkFigures figures;
    // A child that exits with 0 but prints no figures in the expected form fails the same way, and
    // its output goes into the message.
    if (run.exitCode != 0 || !parseFigures(run.output, &figures))
        throw std::runtime_error("the walking child failed (exit code " +
                                 std::to_string(run.exitCode) + "), printed: " + run.output +
                                 "; on standard error: " + run.errors);
    return figures;
}

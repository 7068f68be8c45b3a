#include "WalkFigures.hpp"

#include "ScanCounters.hpp"
#include "SearchReadAhead.hpp"
#include "refuseSystemCalls.hpp"
#include "scanFolder.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kChildFolder = "DISKUSAGE_WALK_CHILD";
constexpr const char* kChildNobody = "DISKUSAGE_WALK_NOBODY";
constexpr const char* kChildFileLimit = "DISKUSAGE_WALK_FILE_LIMIT";
constexpr const char* kChildReadAhead = "DISKUSAGE_WALK_READ_AHEAD";
constexpr const char* kChildEndMidWalk = "DISKUSAGE_WALK_END_MIDWAY";
constexpr const char* kChildRefusedCalls = "DISKUSAGE_WALK_REFUSED_CALLS";

struct WalkJob {
    std::string folder;
    WalkFigures figures;
};

void* runWalk(void* argument) {
    auto* job = static_cast<WalkJob*>(argument);
    const WalkFigures before{totalFileBytes, totalUsedBytes, fileCount, folderCount};
    scanFolder(job->folder.c_str());
    job->figures = {totalFileBytes - before.totalFileBytes, totalUsedBytes - before.totalUsedBytes,
                    fileCount - before.fileCount, folderCount - before.folderCount};
    return nullptr;
}

bool parseFigures(const std::string& text, WalkFigures* figures) {
    unsigned long long values[4];
    if (std::sscanf(text.c_str(),
                    "totalFileBytes=%llu totalUsedBytes=%llu fileCount=%llu folderCount=%llu",
                    &values[0], &values[1], &values[2], &values[3]) != 4)
        return false;
    *figures = {values[0], values[1], values[2], values[3]};
    return true;
}

// Drops root's overrides for good: no supplementary groups, nobody's ids.
bool becomeNobody() {
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

// Refuses the calls that `text` names: "ERROR CALL CALL...", all numbers.
bool refuseCalls(const char* text) {
    char* end = nullptr;
    const int error = static_cast<int>(std::strtol(text, &end, 10));
    std::vector<long> calls;
    for (const char* at = end;; at = end) {
        const long call = std::strtol(at, &end, 10);
        if (end == at)
            break;
        calls.push_back(call);
    }
    return refuseSystemCalls(calls, error);
}

// The child's side: a copy of the test program started with kChildFolder set
// walks and prints before the tests could begin.
int runAsChild() {
    const char* folder = std::getenv(kChildFolder);
    if (!folder)
        return 0;
    if (const char* limit = std::getenv(kChildFileLimit)) {
        rlimit files;
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = static_cast<rlim_t>(std::atoi(limit));
        if (setrlimit(RLIMIT_NOFILE, &files) != 0)
            _exit(3);
    }
    if (const char* readAhead = std::getenv(kChildReadAhead))
        setSearchReadAhead(std::strcmp(readAhead, "1") == 0);
    if (std::getenv(kChildNobody) && !becomeNobody())
        _exit(4);
    if (const char* refused = std::getenv(kChildRefusedCalls); refused && !refuseCalls(refused))
        _exit(7);
    if (std::getenv(kChildEndMidWalk)) {
        // Never destroyed: the walk still uses it while the process ends.
        static WalkJob* job = new WalkJob{folder, {}};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kScanStackBytes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t thread;
        if (pthread_create(&thread, &attributes, runWalk, job) != 0)
            _exit(6);
        while (searchReadAheadServed() == 0)
            usleep(200);
        std::exit(0);
    }
    try {
        const WalkFigures figures = walkFigures(folder);
        std::printf("totalFileBytes=%llu totalUsedBytes=%llu fileCount=%llu folderCount=%llu\n",
                    static_cast<unsigned long long>(figures.totalFileBytes),
                    static_cast<unsigned long long>(figures.totalUsedBytes),
                    static_cast<unsigned long long>(figures.fileCount),
                    static_cast<unsigned long long>(figures.folderCount));
        std::fflush(stdout);
    } catch (...) {
        _exit(5);
    }
    _exit(0);
}

const int g_child = runAsChild();

} // namespace

std::ostream& operator<<(std::ostream& out, const WalkFigures& figures) {
    return out << "{totalFileBytes=" << figures.totalFileBytes
               << " totalUsedBytes=" << figures.totalUsedBytes << " fileCount=" << figures.fileCount
               << " folderCount=" << figures.folderCount << "}";
}

std::uint64_t walkedFolderBytes(const TempTree& tree, const std::string& folder,
                                const std::string& parent) {
    return 2 * tree.sizeOf(folder) + tree.sizeOf(parent);
}

std::uint64_t argumentBytes(const TempTree& tree) {
    return tree.sizeOf("") + tree.sizeOf("..");
}

WalkFigures walkFigures(const std::string& folder) {
    (void)g_child;
    WalkJob job{folder, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kScanStackBytes);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, runWalk, &job);
    pthread_attr_destroy(&attributes);
    if (error != 0)
        throw std::runtime_error(std::string("pthread_create: ") + std::strerror(error));
    pthread_join(thread, nullptr);
    return job.figures;
}

int inChildAsNobody(int (*check)(const void* context), const void* context) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        _exit(becomeNobody() ? check(context) & 0xff : 126);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

struct ChildRun {
    bool timedOut = false;
    int status = 0;
    std::string output;
};

// In a forked child: `count` descriptors on /dev/null that the program it
// executes inherits, with the soft limit raised for them if need be.
bool openInherited(int count) {
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    const rlim_t wanted = static_cast<rlim_t>(count) + 64;
    if (files.rlim_cur < wanted) {
        if (files.rlim_max < wanted)
            return false;
        files.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &files) != 0)
            return false;
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0)
        return false;
    for (int opened = 1; opened < count; ++opened)
        if (dup(null) < 0)
            return false;
    return true;
}

ChildRun runChild(const std::string& folder, const ChildWalk& how, bool endMidWalk) {
    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength <= 0)
        throw std::runtime_error("cannot find the test program");
    self[selfLength] = '\0';

    std::vector<std::string> command = how.wrapper;
    command.push_back(self);
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        setenv(kChildFolder, folder.c_str(), 1);
        setenv(kChildReadAhead, searchReadAhead() ? "1" : "0", 1);
        if (endMidWalk)
            setenv(kChildEndMidWalk, "1", 1);
        if (how.asNobody)
            setenv(kChildNobody, "1", 1);
        if (!how.refusedCalls.empty()) {
            std::string refused = std::to_string(how.refusedWith);
            for (long call : how.refusedCalls)
                refused.append(" ").append(std::to_string(call));
            setenv(kChildRefusedCalls, refused.c_str(), 1);
        }
        // The leak checker cannot run under a tracer.
        if (!how.wrapper.empty())
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (how.fileLimit > 0)
            setenv(kChildFileLimit, std::to_string(how.fileLimit).c_str(), 1);
        if (how.inheritedDescriptors > 0 && !openInherited(how.inheritedDescriptors))
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(output[1]);

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(how.timeoutSeconds);
    ChildRun run;
    std::string& text = run.output;
    bool& timedOut = run.timedOut;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd ready{output[0], POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        char chunk[512];
        const ssize_t got = read(output[0], chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got > 0)
            text.append(chunk, static_cast<std::size_t>(got));
    }
    close(output[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR)
        ;
    return run;
}

} // namespace

int endMidWalkInChild(const std::string& folder, int timeoutSeconds) {
    ChildWalk how;
    how.timeoutSeconds = timeoutSeconds;
    const bool readAhead = searchReadAhead();
    setSearchReadAhead(true);
    const ChildRun run = runChild(folder, how, true);
    setSearchReadAhead(readAhead);
    if (run.timedOut || !WIFEXITED(run.status))
        return -1;
    return WEXITSTATUS(run.status);
}

WalkFigures walkFiguresInChild(const std::string& folder, const ChildWalk& how) {
    const ChildRun run = runChild(folder, how, false);
    if (run.timedOut)
        throw std::runtime_error("the walk did not end within " +
                                 std::to_string(how.timeoutSeconds) + " s");
    const int status = run.status;
    const std::string& text = run.output;
    WalkFigures figures;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !parseFigures(text, &figures))
        throw std::runtime_error("the walking child failed (status " + std::to_string(status) +
                                 "), printed: " + text);
    return figures;
}

// walk_bench [OPTION...] FOLDER: runs the program's own walk once on FOLDER, on
// a thread with the stack the deepest walk needs (as the program's worker
// has), prints the four counters on one line, and its wall time and peak
// resident memory on standard error. The tests run their walks in a process
// of their own with it.
//
// It refuses FOLDER as the viewer does, with the viewer's error texts on
// standard error and exit code 1: where the path query fails (a missing path,
// one through a file or a link loop, one too long, a folder that may not be
// listed) or finds no folder. Folders deeper in the tree that cannot be
// listed are counted, not entered, as in the viewer. A wrong command line
// gives a usage line on standard error and exit code 2; --help gives it on
// standard output and exit code 0. Setting up the walk (the file limit, the
// refused calls, its thread) fails with exit code 1. Every argument that
// begins with "-" is an option: name a folder that does, as "./-name".
//
//   --help                  prints the usage line and walks nothing.
//   --plain                 turns the search's read-ahead off.
//   --no-xattrat            refuses the attribute calls relative to a folder
//                           (ENOSYS), as a kernel before 6.13 does, so the walk
//                           takes the older road.
//   --refuse=CALL,...:ERROR makes the calls of these numbers fail with the
//                           error of this number, as an older kernel or a
//                           sandbox would.
//   --file-limit=N          lowers the soft limit of open files to N before the
//                           walk.
//   --end-midway            ends the process from its main thread, with
//                           exit(0), as soon as the read-ahead has served a
//                           folder, the walk still under way; prints nothing.

#include "ScanCounters.hpp"
#include "SearchReadAhead.hpp"
#include "folderRefusal.hpp"
#include "refuseSystemCalls.hpp"
#include "scanFolder.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Options {
    bool plain = false;
    std::vector<long> refusedCalls;
    int refusedWith = 0;
    long fileLimit = 0;
    bool endMidway = false;
    char* folder = nullptr;
};

// A whole decimal number from `text` up to `end`, or -1.
long numberIn(const char* text, char** end) {
    if (*text < '0' || *text > '9')
        return -1;
    errno = 0;
    const long value = std::strtol(text, end, 10);
    return errno == 0 ? value : -1;
}

// "CALL,CALL...:ERROR", all numbers.
bool parseRefused(const char* text, Options& options) {
    char* end = nullptr;
    for (const char* at = text;; at = end + 1) {
        const long call = numberIn(at, &end);
        if (call < 0)
            return false;
        options.refusedCalls.push_back(call);
        if (*end == ':')
            break;
        if (*end != ',')
            return false;
    }
    const long error = numberIn(end + 1, &end);
    options.refusedWith = static_cast<int>(error);
    return error > 0 && *end == '\0';
}

constexpr const char* kUsage = "Usage: %s [--plain] [--no-xattrat] [--refuse=CALL,...:ERROR] "
                               "[--file-limit=N] [--end-midway] FOLDER\n";

enum class Parsed { walk, help, wrong };

// Says on standard error what is wrong with the command line, and with which
// argument if one is given.
Parsed wrong(const char* what, const char* argument = "") {
    std::fprintf(stderr, "walk_bench: %s%s%s\n", what, *argument ? ": " : "", argument);
    return Parsed::wrong;
}

Parsed parse(int argc, char* argv[], Options& options) {
    for (int at = 1; at < argc; ++at) {
        const std::string_view option = argv[at];
        char* end = nullptr;
        if (!option.starts_with('-')) {
            if (options.folder)
                return wrong("more than one folder", argv[at]);
            options.folder = argv[at];
        } else if (option == "--help") {
            return Parsed::help;
        } else if (option == "--plain") {
            options.plain = true;
        } else if (option == "--no-xattrat") {
            options.refusedCalls.insert(options.refusedCalls.end(),
                                        {kGetxattratCall, kListxattratCall});
            options.refusedWith = ENOSYS;
        } else if (option.starts_with("--refuse=")) {
            if (!parseRefused(argv[at] + std::strlen("--refuse="), options))
                return wrong("not CALL,...:ERROR, all numbers", argv[at]);
        } else if (option.starts_with("--file-limit=")) {
            options.fileLimit = numberIn(argv[at] + std::strlen("--file-limit="), &end);
            if (options.fileLimit <= 0 || *end != '\0')
                return wrong("not a limit above 0", argv[at]);
        } else if (option == "--end-midway") {
            options.endMidway = true;
        } else {
            return wrong("unknown option", argv[at]);
        }
    }
    if (!options.folder)
        return wrong("no folder given");
    return Parsed::walk;
}

bool lowerFileLimit(long limit) {
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        return false;
    files.rlim_cur = static_cast<rlim_t>(limit);
    return setrlimit(RLIMIT_NOFILE, &files) == 0;
}

void* walk(void* folder) {
    scanFolder(static_cast<const char*>(folder));
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    Options options;
    switch (parse(argc, argv, options)) {
    case Parsed::help:
        std::printf(kUsage, argv[0]);
        return 0;
    case Parsed::wrong:
        std::fprintf(stderr, kUsage, argv[0]);
        return 2;
    case Parsed::walk:
        break;
    }
    if (options.fileLimit > 0 && !lowerFileLimit(options.fileLimit)) {
        std::fprintf(stderr, "walk_bench: cannot set the file limit: %s\n", std::strerror(errno));
        return 1;
    }
    if (!options.refusedCalls.empty() &&
        !refuseSystemCalls(options.refusedCalls, options.refusedWith)) {
        std::fprintf(stderr, "walk_bench: cannot refuse the calls: %s\n", std::strerror(errno));
        return 1;
    }
    // Under the same limit and refusals as the walk, as the viewer's worker
    // checks; on this thread, so that a tracer's count of the walking
    // thread's calls starts with the walk.
    if (const std::optional<FolderRefusal> refusal = folderRefusal(options.folder)) {
        std::fprintf(stderr, "walk_bench: %s. %s\n", refusal->title.c_str(),
                     refusal->message.c_str());
        return 1;
    }
    setSearchReadAhead(!options.plain);
    const auto start = std::chrono::steady_clock::now();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kScanStackBytes);
    if (options.endMidway)
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (int error = pthread_create(&thread, &attributes, walk, options.folder)) {
        std::fprintf(stderr, "walk_bench: no thread: %s\n", std::strerror(error));
        return 1;
    }
    if (options.endMidway) {
        while (searchReadAheadServed() == 0)
            usleep(200);
        std::exit(0);
    }
    pthread_join(thread, nullptr);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\n", scanCountersText().c_str());
    std::fprintf(stderr, "wall=%.3fs peakRss=%ldKB\n", wall.count(), usage.ru_maxrss);
    return 0;
}

// walk_bench [--plain] [--no-xattrat] FOLDER: runs the program's own walk once
// on FOLDER, on a thread with the stack the deepest walk needs (as the
// program's worker has), prints the four counters on one line, and its wall
// time and peak resident memory on standard error. --plain turns the search's
// read-ahead off. --no-xattrat refuses the attribute calls relative to a folder
// (ENOSYS), as a kernel before 6.13 does, so the walk takes the older road.

#include "ScanCounters.hpp"
#include "SearchReadAhead.hpp"
#include "refuseSystemCalls.hpp"
#include "scanFolder.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <pthread.h>
#include <sys/resource.h>

namespace {

void* walk(void* folder) {
    scanFolder(static_cast<const char*>(folder));
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    bool plain = false;
    bool noXattrAt = false;
    int at = 1;
    for (; at < argc - 1; ++at) {
        if (std::strcmp(argv[at], "--plain") == 0)
            plain = true;
        else if (std::strcmp(argv[at], "--no-xattrat") == 0)
            noXattrAt = true;
        else
            break;
    }
    if (at != argc - 1) {
        std::fprintf(stderr, "Usage: %s [--plain] [--no-xattrat] FOLDER\n", argv[0]);
        return 2;
    }
    if (noXattrAt && !refuseSystemCalls({kGetxattratCall, kListxattratCall}, ENOSYS)) {
        std::fprintf(stderr, "walk_bench: cannot refuse the calls: %s\n", std::strerror(errno));
        return 1;
    }
    setSearchReadAhead(!plain);
    char* folder = argv[argc - 1];
    const auto start = std::chrono::steady_clock::now();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kScanStackBytes);
    pthread_t thread;
    if (int error = pthread_create(&thread, &attributes, walk, folder)) {
        std::fprintf(stderr, "walk_bench: no thread: %s\n", std::strerror(error));
        return 1;
    }
    pthread_join(thread, nullptr);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;

    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\n", scanCountersText().c_str());
    std::fprintf(stderr, "wall=%.3fs peakRss=%ldKB\n", wall.count(), usage.ru_maxrss);
    return 0;
}

// walk_bench [--plain] FOLDER: runs the program's own walk once on FOLDER, on
// a thread with the stack the deepest walk needs (as the program's worker
// has), prints the four counters on one line, and its wall time and peak
// resident memory on standard error. --plain turns the search's read-ahead off.

#include "ScanCounters.hpp"
#include "SearchReadAhead.hpp"
#include "scanFolder.hpp"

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
    const bool plain = argc == 3 && std::strcmp(argv[1], "--plain") == 0;
    if (argc != 2 && !plain) {
        std::fprintf(stderr, "Usage: %s [--plain] FOLDER\n", argv[0]);
        return 2;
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

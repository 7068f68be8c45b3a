/*
 * Checks the search read-ahead from outside. A child that ends mid-walk must exit with 0 within a
 * time bound. After a finished walk the process must go idle and keep no more than a bounded
 * number of threads and descriptors. With the read-ahead switched off it must serve nothing, and
 * the walk must give the same figures as with it on.
 */
#include "SearchReadAhead.hpp"
#include "TempTree.hpp"
#include "WalkFigures.hpp"
#include "WalkModes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

#include <time.h>

namespace {

// A tree wide enough that its walk takes a while: `folders` folders of
// `files` files each.
void makeWideTree(TempTree& tree, int folders, int files) {
    for (int folder = 0; folder < folders; ++folder) {
        const std::string name = "folder" + std::to_string(folder);
        tree.makeFolder(name);
        tree.makeFolder(name + "/inner");
        for (int file = 0; file < files; ++file)
            tree.makeFile(name + "/inner/file" + std::to_string(file), file);
    }
}

// This is CPU time summed over every thread of the process, so a thread that keeps spinning after
// the walk shows up here even while the test thread sleeps.
double processCpuSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The iterator holds its own descriptor while listing, so a count of /proc/self/fd includes it;
// since every count includes it, comparisons between counts are unaffected.
std::size_t entriesIn(const char* folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

TEST(SearchReadAhead, ProcessThatEndsMidWalkEndsAtOnceAndCleanly) {
    if (!readAheadHasThreads())
        GTEST_SKIP() << "the read-ahead is off on a single CPU";
    TempTree tree;
    // 300 folders of 40 files gives 12000 files, enough that the child is still walking when it
    // ends.
    makeWideTree(tree, 300, 40);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(endMidWalkInChild(tree.root(), 60), 0);
    // The walk must end well before 20 s, so the child's end is not held up by the read-ahead
    // finishing its work.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(SearchReadAhead, WalkThatIsDoneLeavesNoThreadBusyAndNoDescriptorOpen) {
    if (!readAheadHasThreads())
        GTEST_SKIP() << "the read-ahead is off on a single CPU";
    TempTree tree;
    makeWideTree(tree, 100, 20);
    setSearchReadAhead(true);
    // The count is taken after the switch is on and before the walk, so anything the walk leaves
    // open shows as growth.
    const std::size_t descriptors = entriesIn("/proc/self/fd");
    const std::uint64_t served = searchReadAheadServed();
    const WalkFigures figures = walkFigures(tree.root());
    // 100 folders of 20 files each gives 2000.
    EXPECT_EQ(figures.fileCount, 2000u);
    EXPECT_GT(searchReadAheadServed(), served);

    // The first 100 ms let the threads settle before CPU time is sampled.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Under 0.05 CPU seconds in 400 ms is below about 12.5% of one CPU, which a busy thread would
    // exceed.
    EXPECT_LT(processCpuSeconds() - before, 0.05);
    // The threads, at most 8, are all that is left; the folder kept for a
    // following pass is the only descriptor.
    EXPECT_LE(entriesIn("/proc/self/task"), 1u + 8u + 1u);
    EXPECT_LE(entriesIn("/proc/self/fd"), descriptors + 1);
}

TEST(SearchReadAhead, SwitchedOffServesNothing) {
    TempTree tree;
    makeWideTree(tree, 20, 5);
    setSearchReadAhead(false);
    const std::uint64_t served = searchReadAheadServed();
    const WalkFigures plain = walkFigures(tree.root());
    EXPECT_EQ(searchReadAheadServed(), served);
    setSearchReadAhead(true);
    // The figures must be equal whether or not the read-ahead serves the walk.
    EXPECT_EQ(walkFigures(tree.root()), plain);
}

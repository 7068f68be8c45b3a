// The read-ahead running out of memory: the folder it could not hold is read
// by the walk itself, and nothing else changes.

#include "SearchReadAhead.hpp"
#include "TempTree.hpp"
#include "WalkFigures.hpp"
#include "WalkModes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// While set, every allocation of kLarge bytes or more fails. Holding a big
// folder's whole listing needs such a block; reading the same folder a batch
// at a time, as the walk does, never does.
std::atomic<bool> g_refuseLarge{false};
constexpr std::size_t kLarge = 256 * 1024;

class LargeAllocationsRefused {
public:
    LargeAllocationsRefused() { g_refuseLarge = true; }
    ~LargeAllocationsRefused() { g_refuseLarge = false; }
};

} // namespace

void* operator new(std::size_t size) {
    if (g_refuseLarge.load(std::memory_order_relaxed) && size >= kLarge)
        throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

TEST(ReadAheadOutOfMemory, AFolderTooBigToHoldIsReadByTheWalkWithTheSameFigures) {
    if (!readAheadHasThreads())
        GTEST_SKIP() << "the read-ahead is off on a single CPU";
    // One folder whose listing needs far more than kLarge (an entry takes
    // some 56 bytes), among small ones the read-ahead can hold.
    TempTree tree;
    tree.makeFolder("big");
    for (int file = 0; file < 8000; ++file)
        tree.makeFile("big/file" + std::to_string(file), file % 7);
    for (int folder = 0; folder < 20; ++folder) {
        const std::string name = "small" + std::to_string(folder);
        tree.makeFolder(name);
        tree.makeFolder(name + "/inner");
        tree.makeFile(name + "/inner/file", folder);
    }
    setSearchReadAhead(false);
    const WalkFigures plain = walkFigures(tree.root());
    setSearchReadAhead(true);
    ASSERT_EQ(plain.fileCount, 8020u);

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::uint64_t served = searchReadAheadServed();
        WalkFigures figures;
        {
            LargeAllocationsRefused refused;
            figures = walkFigures(tree.root());
        }
        EXPECT_EQ(figures, plain);
        EXPECT_GT(searchReadAheadServed(), served);
    }
}

#include "DescriptorBudget.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include <poll.h>         // poll, POLLNVAL
#include <sys/resource.h> // getrlimit

namespace {

// Numbers past this are taken to be free rather than looked at: a process
// with a limit that high has plenty to spare.
constexpr std::uint64_t kLookedAt = 65536;

std::uint64_t softLimit() {
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return files.rlim_cur;
}

// The descriptors open below `end`: poll marks every number that none uses,
// and needs no descriptor of its own to tell (there may be none free).
std::uint64_t openBelow(std::uint64_t end) {
    constexpr std::uint64_t kBatch = 512;
    std::array<pollfd, kBatch> numbers;
    std::uint64_t open = 0;
    for (std::uint64_t first = 0; first < end; first += kBatch) {
        const std::uint64_t count = std::min(end - first, kBatch);
        for (std::uint64_t at = 0; at < count; ++at)
            numbers[at] = {static_cast<int>(first + at), 0, 0};
        if (poll(numbers.data(), count, 0) < 0)
            return end; // Taken as all used: the walk gets its least.
        for (std::uint64_t at = 0; at < count; ++at)
            if ((numbers[at].revents & POLLNVAL) == 0)
                ++open;
    }
    return open;
}

} // namespace

std::size_t DescriptorBudget::freeNow() {
    const std::uint64_t limit = softLimit();
    const std::uint64_t used = openBelow(std::min(limit, kLookedAt));
    const std::uint64_t free = used >= limit ? 0 : limit - used;
    return static_cast<std::size_t>(std::min<std::uint64_t>(free, SIZE_MAX));
}

DescriptorShares DescriptorBudget::forNewWalk(std::size_t walkHeld, std::size_t readAheadHeld,
                                              bool readAhead) {
    const std::size_t free = freeNow();
    const std::size_t held = walkHeld + readAheadHeld;
    const std::size_t ours = free > SIZE_MAX - held ? SIZE_MAX : free + held;
    const std::size_t usable = ours > kReserve ? ours - kReserve : 0;

    // The walk's share holds one more than its cache, free for a long path's
    // pieces, unless that would leave the cache less than two.
    constexpr std::size_t walkLeast = kWalkFewest + 1;
    constexpr std::size_t walkMost = kWalkMost + 1;
    std::size_t walk = std::max<std::size_t>(1, std::min(usable, walkLeast));
    std::size_t left = usable > walk ? usable - walk : 0;
    const std::size_t readAheadShare =
        left >= kReadAheadFewest ? std::min(left, kReadAheadMost) : 0;
    left -= readAheadShare;
    walk += std::min(left, walkMost - walk);
    return {walk <= 2 ? walk : walk - 1, readAhead ? readAheadShare : 0};
}

#pragma once

// How many file descriptors a walk and its read-ahead may hold, worked out
// when the walk starts from the process's soft limit and the descriptors
// actually open then.
//
// The descriptor numbers still free below the soft limit, plus those the
// file-system layer holds already, are the layer's to share out, less a
// reserve that it never uses: the window system opens descriptors of its own
// while a walk runs (a thread's wake-up descriptor, font, cursor and plugin
// files, a pipe pair to start a session bus), and a failure there can end or
// stall the program. The walk comes first, up to its cache of folders and one
// more for a long path's pieces; the read-ahead gets what is left, if
// anything. A walk always gets one descriptor, however few are free: with one
// it still walks the whole tree, one folder open at a time.

#include <cstddef>

struct DescriptorShares {
    std::size_t walk;      // At least 1.
    std::size_t readAhead; // 0: no read-ahead for this walk.
};

class DescriptorBudget {
public:
    // Descriptors kept free for the rest of the process (see above): the most
    // the window system was seen to open at once while a walk ran.
    static constexpr std::size_t kReserve = 4;

    // The shares for a walk that starts now, when the layer holds `held`
    // descriptors, and the walk and the read-ahead may use at most `walkMost`
    // and `readAheadMost`.
    static DescriptorShares forNewWalk(std::size_t held, std::size_t walkMost,
                                       std::size_t readAheadMost);

    // Descriptor numbers below the soft limit that no descriptor uses now.
    static std::size_t freeNow();
};

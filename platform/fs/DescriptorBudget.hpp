#pragma once

// How many file descriptors a walk and its read-ahead may hold: every number
// the layer keeps to, and the one function that shares them out when a walk
// starts, from the process's soft limit and the descriptors actually open
// then.
//
// The descriptor numbers still free below the soft limit, plus those the
// file-system layer holds already, are the layer's to share out, less a
// reserve that it never uses: the window system opens descriptors of its own
// while a walk runs (a thread's wake-up descriptor, font, cursor and plugin
// files, a pipe pair to start a session bus), and a failure there can end or
// stall the program. The walk comes first, with the least it keeps open to
// walk deep trees at its pace; then the read-ahead, if what is left is enough
// for it to gain anything, up to the most it uses; the walk takes the rest,
// up to its most. A walk always gets one descriptor, however few are free:
// with one it still walks the whole tree, one folder open at a time.

#include <cerrno>
#include <cstddef>

// Whether a failure was for want of a descriptor, in the process or the system.
inline bool isOutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

struct DescriptorShares {
    // The folders the walk keeps open at most (FolderDescriptors): at least 1.
    std::size_t walk;
    // The read-ahead's allowance: 0, no read-ahead for this walk.
    std::size_t readAhead;
};

class DescriptorBudget {
public:
    // Descriptors kept free for the rest of the process (see above): the most
    // the window system was seen to open at once while a walk ran.
    static constexpr std::size_t kReserve = 4;

    // The walk's cache of open folders: at most, and the fewest it keeps
    // before the read-ahead gets any, enough for a deep walk to reopen few.
    static constexpr std::size_t kWalkMost = 16;
    static constexpr std::size_t kWalkFewest = 4;

    // The read-ahead: with fewer descriptors than kReadAheadFewest its
    // threads mostly wait for each other's, and the walk alone is as fast
    // (measured on /usr). A thread takes kReadAheadToBegin to begin a folder
    // (one for it, one for a long path's pieces while it is opened by its
    // path); at most kReadAheadShared are shared to open subfolders relative
    // to; kReadAheadMost is all it can use.
    static constexpr std::size_t kReadAheadFewest = 12;
    static constexpr std::size_t kReadAheadToBegin = 2;
    static constexpr std::size_t kReadAheadShared = 16;
    static constexpr std::size_t kReadAheadMost = 32;

    // The shares for a walk that starts now, when the walk's cache holds
    // `walkHeld` descriptors and the read-ahead `readAheadHeld`; the
    // read-ahead gets none unless `readAhead`.
    static DescriptorShares forNewWalk(std::size_t walkHeld, std::size_t readAheadHeld,
                                       bool readAhead);

    // Descriptor numbers below the soft limit that no descriptor uses now.
    static std::size_t freeNow();
};

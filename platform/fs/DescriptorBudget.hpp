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

// The least and the most descriptors that each side can use.
struct DescriptorNeeds {
    std::size_t walkLeast;
    std::size_t walkMost;
    std::size_t readAheadLeast;
    std::size_t readAheadMost;
};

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
    // descriptors.
    static DescriptorShares forNewWalk(std::size_t held, const DescriptorNeeds& needs);

    // Descriptor numbers below the soft limit that no descriptor uses now.
    static std::size_t freeNow();

private:
    // The shares of `usable` descriptors.
    static DescriptorShares share(std::size_t usable, const DescriptorNeeds& needs);
};

#pragma once

// The directory search's read-ahead, as one walk sees it: while the walk
// consumes one folder, a few threads list and query the folders it will enter
// next, in the order it will want them, and the walk takes each one's listing
// whole when it gets there. A folder the threads could not prepare whole is
// simply read by the walk itself; what the walk delivers is the same either
// way. It knows listings and paths, nothing of searches.
//
// Threading: a ReadAhead and its Upcoming folders belong to the walk's thread;
// the threads beneath (ReadAheadPool.hpp) never touch them.

#include "Listing.hpp"
#include "Prepared.hpp"

#include <cstddef>
#include <memory>
#include <string>

class ReadAheadPool;
struct ReadAheadWalk;

class ReadAhead {
public:
    struct WalkStart;

    // What a walk that starts now gets: its read-ahead, or none (turned off, a
    // single CPU, too few descriptors), and the descriptors the walk itself
    // may keep open, its share of those free while it holds `walkHeld`: at
    // least 1, at least `walkLeast` where there are so many, at most
    // `walkMost`.
    static WalkStart forNewWalk(std::size_t walkHeld, std::size_t walkLeast, std::size_t walkMost);

    explicit ReadAhead(ReadAheadPool& pool);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The subfolders `listing` names, of the folder at `path` listed as
    // `self` (open as `folderFd`, or -1), for the threads to prepare in the
    // order the walk will enter them.
    Upcoming announce(const std::string& path, const EntryInfo& self, int folderFd,
                      const Listing& listing);

private:
    ReadAheadPool& m_pool;
    std::shared_ptr<ReadAheadWalk> m_walk;
};

struct ReadAhead::WalkStart {
    std::shared_ptr<ReadAhead> readAhead;
    std::size_t walkDescriptors;
};

#pragma once

// One folder the walk will enter, as the read-ahead's threads prepare it (see
// ReadAheadPool.hpp, whose mutex guards its state).

#include "EntryInfo.hpp"
#include "HeldDescriptors.hpp"
#include "Listing.hpp"
#include "ReadAheadWalk.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ReadAheadPool;

struct ReadAheadFolder {
    enum class State { Pending, Running, Done, Abandoned };

    // The bytes of the pool's budget that a folder at a path of that length
    // holds before it is read, the one measure of a folder's cost; its
    // listing's room is taken on top as it grows (ReadAheadPool::growListing).
    static std::size_t bytesFor(std::size_t pathLength) {
        return sizeof(ReadAheadFolder) + pathLength;
    }

    // `counted`: the bytes of the budget taken for it already (bytesFor).
    ReadAheadFolder(ReadAheadPool& pool, std::shared_ptr<ReadAheadWalk> walk, std::string path,
                    std::size_t nameLength, const EntryInfo& listed, std::size_t counted);
    ~ReadAheadFolder();
    ReadAheadFolder(const ReadAheadFolder&) = delete;
    ReadAheadFolder& operator=(const ReadAheadFolder&) = delete;

    // Its name in its parent, the end of its path.
    const char* name() const { return path.c_str() + path.size() - nameLength; }

    ReadAheadPool& pool;
    const std::shared_ptr<ReadAheadWalk> walk;
    const std::string path;
    const std::size_t nameLength;
    const EntryInfo listed;
    // The parent's descriptor to open it relative to; null: open it by its path.
    std::shared_ptr<HeldDescriptors> parentFd;
    State state = State::Pending;
    Listing listing;
    // Its own subfolders, in the pool's hands too, once it is Done; known
    // unless the budget left no room for them.
    std::vector<std::shared_ptr<ReadAheadFolder>> subfolders;
    bool subfoldersKnown = false;
    // Whether the walk will not want it, and the next folder being dropped
    // with it (ReadAheadPool::drop).
    bool dropped = false;
    ReadAheadFolder* nextDropped = nullptr;
    // The bytes of the budget it holds.
    std::size_t counted;
};

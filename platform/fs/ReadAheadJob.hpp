#pragma once

// One job of the read-ahead's threads: a folder the walk will enter, to be
// listed and queried whole before the walk gets there (see ReadAheadPool.hpp,
// whose mutex guards its state).

#include "BudgetHold.hpp"
#include "EntryInfo.hpp"
#include "HeldFd.hpp"
#include "Listing.hpp"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ReadAheadJob {
    enum class State { Pending, Running, Done, Abandoned };
    using Jobs = std::vector<std::shared_ptr<ReadAheadJob>>;

    // The bytes of the pool's budget that a job for a folder at a path of
    // that length holds before the folder is read, the one measure of a job's
    // cost; its listing's room is taken on top as it grows.
    static std::size_t bytesFor(std::size_t pathLength) {
        return sizeof(ReadAheadJob) + pathLength;
    }

    // `bytes`: what it holds of the budget already (bytesFor).
    ReadAheadJob(std::shared_ptr<const std::atomic<bool>> walkEnded, std::string path,
                 std::size_t nameLength, const EntryInfo& listed, BudgetHold bytes);
    ReadAheadJob(const ReadAheadJob&) = delete;
    ReadAheadJob& operator=(const ReadAheadJob&) = delete;

    // The folder's name in its parent, the end of its path.
    const char* name() const { return path.c_str() + path.size() - nameLength; }

    // Declared first, so that what it counts goes before it is given back.
    BudgetHold bytes;
    // Set once the walk that wants it has ended.
    const std::shared_ptr<const std::atomic<bool>> walkEnded;
    // Let go once the walk has taken the job: a chain of folders the walk is
    // inside would otherwise hold the sum of their paths.
    std::string path;
    const std::size_t nameLength;
    const EntryInfo listed;
    // The parent's descriptor to open it relative to; null: open it by its path.
    std::shared_ptr<HeldFd> parentFd;
    State state = State::Pending;
    Listing listing;
    // The jobs for its own subfolders, once it is Done: none while they are
    // not known, as when the budget left no room for them.
    std::optional<Jobs> subfolders;
    // Whether the walk will not want it, and the next job being dropped with
    // it (ReadAheadPool::drop).
    bool dropped = false;
    ReadAheadJob* nextDropped = nullptr;
};

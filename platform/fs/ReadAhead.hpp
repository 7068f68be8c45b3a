#pragma once

// The walk's read-ahead, the one way between a walk and the threads beneath
// (ReadAheadPool.hpp): while the walk consumes one folder, they list and query
// the folders it will enter next, in the order it will want them, and the walk
// takes each one's listing whole when it gets there. The walk names a
// folder's subfolders once it has the folder's whole listing (announce), and
// as it enters each one takes it prepared (take) or passes over it. A folder
// the threads could not prepare whole is simply read by the walk itself; what
// the walk delivers is the same either way. It knows listings and paths,
// nothing of searches.
//
// Threading: a ReadAhead and its Folders belong to the walk's thread; the
// threads beneath never touch them.

#include "EntryInfo.hpp"
#include "Listing.hpp"
#include "ReadAheadJob.hpp"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ReadAheadPool;

class ReadAhead {
public:
    // What the read-ahead holds for one folder of the walk: its whole listing,
    // if the threads prepared it, and the jobs for its subfolders, in the
    // order the walk enters them, once they are known. Those the walk does not
    // take are dropped when it goes.
    class Folder {
    public:
        Folder() = default;
        Folder(Folder&&) = delete;
        ~Folder();

        // The threads' whole listing of the folder, if it is served from that.
        const Listing* prepared() const { return m_listing.get(); }
        // Whether its subfolders are known to the read-ahead.
        bool subfoldersKnown() const { return m_subfolders.has_value(); }

    private:
        friend class ReadAhead;
        // Drops the jobs from `m_next` on.
        void dropRest();
        // The job for the subfolder next in line, if it is `name`.
        std::shared_ptr<ReadAheadJob>* nextIn(std::string_view name);

        ReadAheadPool* m_pool = nullptr;
        std::shared_ptr<const Listing> m_listing;
        std::optional<ReadAheadJob::Jobs> m_subfolders;
        std::size_t m_next = 0;
    };

    // The read-ahead of a walk that starts now with `descriptors` for its
    // threads (DescriptorBudget): none with 0.
    static std::unique_ptr<ReadAhead> forWalk(std::size_t descriptors);
    // Whether a walk may have one: it is on, and there are threads.
    static bool available();
    // The descriptors the threads hold now.
    static std::size_t descriptorsHeld();

    explicit ReadAhead(ReadAheadPool& pool);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Names the subfolders of `whole`, a whole listing of `folder`, at `path`
    // and listed as `self` (open as `folderFd`, or -1), for the threads to
    // prepare in the order the walk will enter them.
    void announce(Folder& folder, const std::string& path, const EntryInfo& self, int folderFd,
                  const Listing& whole);
    // The subfolder of `parent` that the walk enters now, as `child`, if it
    // is `name` and next in line and the threads prepared it whole: its
    // listing, and its own subfolders' jobs.
    bool take(Folder& parent, std::string_view name, Folder& child);
    // The walk will not take the subfolder of `parent` that it enters now
    // after all: it reads it itself, or not at all.
    void passOver(Folder& parent, std::string_view name);

private:
    ReadAheadPool& m_pool;
    std::shared_ptr<std::atomic<bool>> m_ended;
};

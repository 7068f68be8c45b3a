#pragma once

// The threads beneath the search's read-ahead (see ReadAhead.hpp), shared by
// every walk of the process, and the folders they prepare.
//
// A walk's folders to come are kept on one stack in the order of the walk (the
// next one on top), so that the threads prepare them depth first, just ahead
// of the walk. A thread opens a folder relative to its parent's descriptor, or
// by its path and checked to be the folder that was listed, reads its listing
// whole, and on any failure (running out of memory included) gives the folder
// up: the walk then reads it itself.
//
// Every byte and descriptor the pool holds is taken from its budget before it
// is held, through one rule (Allowance): the bytes of the folders to come and
// of their listings, which a thread takes a step at a time as a listing grows,
// within kBudget; the descriptors within the allowance the walk gave it (see
// DescriptorBudget). A thread waits for room before it takes a folder; a
// folder that finds none later is given up; when the system refuses a
// descriptor all the same the allowance shrinks to what is held.
//
// Threading: the budget, the stack and every folder's state change under the
// pool's mutex, and whoever changes them wakes the threads waiting on them
// there; nothing polls. Folders and descriptors give back what they hold when
// they go, taking the mutex, so none is destroyed while it is held.

#include "Allowance.hpp"
#include "ReadAheadFolder.hpp"
#include "ReadAheadWalk.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class ReadAheadPool {
public:
    using FolderPtr = std::shared_ptr<ReadAheadFolder>;

    static constexpr std::size_t kMaxThreads = 8;
    static constexpr std::size_t kThreadStackBytes = 512 * 1024;
    static constexpr std::size_t kBudget = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxSharedFds = 16;
    // With fewer descriptors than this the threads mostly wait for each
    // other's, and the walk alone is as fast (measured on /usr).
    static constexpr std::size_t kFewestDescriptors = 12;
    // What a thread takes to begin a folder: one descriptor for it, and one
    // for a long path's pieces while it is opened by its path.
    static constexpr std::size_t kDescriptorsToBegin = 2;
    // The most it needs: those it shares, and what each thread takes.
    static constexpr std::size_t kMostDescriptors =
        kMaxSharedFds + kDescriptorsToBegin * kMaxThreads;

    // The process's pool. It is never destroyed, so that threads still at
    // work when the process ends touch nothing that has gone.
    static ReadAheadPool& shared();

    std::size_t threads() const { return m_threadCount.load(std::memory_order_relaxed); }
    std::uint64_t served() const { return m_served.load(std::memory_order_relaxed); }

    // The descriptors the pool may hold from now on, and those it holds.
    void allowDescriptors(std::size_t count);
    std::size_t descriptorsHeld();
    // The most bytes and descriptors it has held at once, for tests.
    std::size_t bytesHighWater();
    std::size_t descriptorsHighWater();

    void endWalk(ReadAheadWalk& walk);

    // The subfolders that `listing` names, of the folder at `path`, as folders
    // to prepare in the order the walk enters them: none when the budget is
    // spent. `folderFd`, if open, is that folder's descriptor: the pool opens
    // them relative to a copy of it when it has room for one.
    // `self` is that folder's own entry: the threads do not prepare it again
    // where it shows inside itself.
    std::vector<FolderPtr> expand(const std::shared_ptr<ReadAheadWalk>& walk,
                                  const std::string& path, const EntryInfo& self, int folderFd,
                                  const Listing& listing);

    // The walk's claim on the folder it is about to search: true, with the
    // folder's listing and its subfolders, once the folder is prepared
    // (waiting while a thread is at it, preparing it here if none has begun);
    // false if the walk must read it itself, in which case no thread will.
    bool claim(const FolderPtr& folder, std::shared_ptr<const Listing>* listing,
               std::vector<FolderPtr>* subfolders, bool* subfoldersKnown);

    // Tells the threads that the walk will not want these folders after all,
    // nor any folder below them.
    void drop(std::span<const FolderPtr> folders);

private:
    friend class HeldDescriptors;
    friend struct ReadAheadFolder;
    ReadAheadPool();
    void startThreads();
    void work();
    bool canWork() const;
    // Prepares a folder marked Running; the lock is let go meanwhile.
    void run(const FolderPtr& folder, std::unique_lock<std::mutex>& lock, std::size_t taken);
    // Reads the folder whole; `taken` descriptors are counted for it already.
    // Gives its descriptor, still open, or none if it was given up.
    HeldDescriptors prepare(ReadAheadFolder& folder, std::size_t taken);
    // Room in the folder's listing for `more` entries, taken from the budget
    // first: false if the budget has none.
    bool growListing(ReadAheadFolder& folder, const Listing::Room& more);
    // Lets go of the listing of a folder given up, and of its bytes.
    void releaseListing(ReadAheadFolder& folder);
    // Folders for the subfolders of `listing`, whose `bytes` of the budget
    // (subfolderBytes) are reserved already, on the stack for the threads.
    std::vector<FolderPtr> expandFrom(const std::shared_ptr<ReadAheadWalk>& walk,
                                      const std::string& path, const EntryInfo& self,
                                      const Listing& listing, std::size_t bytes,
                                      const std::shared_ptr<HeldDescriptors>& parentFd);
    // Marks the folder and every folder prepared below it dropped; under the
    // lock.
    void dropWithSubfolders(ReadAheadFolder& folder);
    // A descriptor the threads may share to open subfolders relative to,
    // while fewer than kMaxSharedFds (and half the allowance) are shared.
    std::shared_ptr<HeldDescriptors> share(HeldDescriptors folderFd);

    bool takeDescriptors(std::size_t count);
    void giveDescriptors(std::size_t count, bool shared = false);
    bool takeBytes(std::size_t bytes);
    void giveBytes(std::size_t bytes);
    // The system had no descriptor to give: hold no more than now.
    void backOff();

    std::atomic<std::size_t> m_threadCount{0};
    std::atomic<std::uint64_t> m_served{0};

    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_folderDone;
    std::vector<FolderPtr> m_stack;
    bool m_started = false;
    std::size_t m_waiting = 0; // Walks waiting in claim.
    Allowance m_bytes{kBudget};
    Allowance m_fds{0};
    std::size_t m_sharedFds = 0;
};

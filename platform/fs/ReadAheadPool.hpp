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
// Every descriptor the pool holds counts against the allowance the walk gave
// it (see DescriptorBudget): a thread waits for room before it takes a
// folder, a folder that finds none is given up, and when the system refuses a
// descriptor all the same the allowance shrinks to what is held.
//
// Threading: the budget, the stack and every folder's state change under the
// pool's mutex, and whoever changes them wakes the threads waiting on them
// there; nothing polls. Folders and descriptors give back what they hold when
// they go, taking the mutex, so none is destroyed while it is held.

#include "Fd.hpp"
#include "Listing.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class ReadAheadPool;

// One walk's share of the read-ahead: its folders are dropped once it ends.
struct ReadAheadWalk {
    std::atomic<bool> ended{false};
};

// Descriptors counted against the pool's allowance, and the one of them that
// is open, if any: closed and given back when it goes.
class HeldDescriptors {
public:
    HeldDescriptors(ReadAheadPool& pool, std::size_t count) : m_pool(pool), m_count(count) {}
    HeldDescriptors(HeldDescriptors&& other) noexcept;
    HeldDescriptors& operator=(HeldDescriptors&&) = delete;
    virtual ~HeldDescriptors();

    // Takes or gives back descriptors until it holds `count`; false if there
    // is no room for them.
    bool keep(std::size_t count);

    Fd fd;

private:
    friend class ReadAheadPool;

    ReadAheadPool& m_pool;
    std::size_t m_count;
    bool m_shared = false;
};

// One folder the walk will enter, as the threads prepare it.
struct ReadAheadFolder {
    enum class State { Pending, Running, Done, Abandoned };

    ReadAheadFolder(ReadAheadPool& pool, std::shared_ptr<ReadAheadWalk> walk, std::string path,
                    std::size_t nameLength, const EntryInfo& listed, std::size_t counted);
    virtual ~ReadAheadFolder();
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
    // The bytes of the budget it holds.
    std::size_t counted;
};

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
    // The most it needs: those it shares, and two for each thread while it
    // opens a folder by a long path.
    static constexpr std::size_t kMostDescriptors = kMaxSharedFds + 2 * kMaxThreads;

    // The process's pool. It is never destroyed, so that threads still at
    // work when the process ends touch nothing that has gone.
    static ReadAheadPool& shared();

    std::size_t threads() const { return m_threadCount.load(std::memory_order_relaxed); }
    std::uint64_t served() const { return m_served.load(std::memory_order_relaxed); }

    // The descriptors the pool may hold from now on, and those it holds.
    void allowDescriptors(std::size_t count);
    std::size_t descriptorsHeld();

    void endWalk(ReadAheadWalk& walk);

    // The subfolders that `listing` names, of the folder at `path`, as folders
    // to prepare in the order the walk enters them: none when the budget is
    // spent. `folderFd`, if open, is that folder's descriptor: the pool opens
    // them relative to a copy of it when it has room for one.
    std::vector<FolderPtr> expand(const std::shared_ptr<ReadAheadWalk>& walk,
                                  const std::string& path, int folderFd, const Listing& listing);

    // The walk's claim on the folder it is about to search: true, with the
    // folder's listing and its subfolders, once the folder is prepared
    // (waiting while a thread is at it, preparing it here if none has begun);
    // false if the walk must read it itself, in which case no thread will.
    bool claim(const FolderPtr& folder, std::shared_ptr<const Listing>* listing,
               std::vector<FolderPtr>* subfolders, bool* subfoldersKnown);

    // Tells the threads that the walk will not want these folders after all.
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
    // Folders for the subfolders of `listing`, whose `bytes` of the budget
    // (subfolderBytes) are reserved already, on the stack for the threads.
    std::vector<FolderPtr> expandFrom(const std::shared_ptr<ReadAheadWalk>& walk,
                                      const std::string& path, const Listing& listing,
                                      std::size_t bytes,
                                      const std::shared_ptr<HeldDescriptors>& parentFd);
    // A descriptor the threads may share to open subfolders relative to,
    // while fewer than kMaxSharedFds (and half the allowance) are shared.
    std::shared_ptr<HeldDescriptors> share(HeldDescriptors folderFd);

    // Adds `count` to `used` unless that passes `limit`; both are read under
    // the lock.
    bool takeWithin(std::size_t& used, std::size_t count, const std::size_t& limit);
    bool takeDescriptors(std::size_t count);
    void giveDescriptors(std::size_t count, bool shared = false);
    bool reserveBytes(std::size_t bytes);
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
    std::size_t m_bytes = 0;
    std::size_t m_fdAllowance = 0;
    std::size_t m_fdsHeld = 0;
    std::size_t m_sharedFds = 0;
};

#pragma once

// The threads beneath the walk's read-ahead (see ReadAhead.hpp), shared by
// every walk of the process, and their jobs (ReadAheadJob.hpp).
//
// A walk's jobs are kept on one stack in the order of the walk (the next one
// on top), so that the threads prepare folders depth first, just ahead of the
// walk. A thread opens a folder relative to its parent's descriptor, or by
// its path and checked to be the folder that was listed, reads its listing
// whole, and on any failure (running out of memory included) gives the job
// up: the walk then reads the folder itself.
//
// Every byte and descriptor the pool holds is taken from its budgets before
// it is held (Budget.hpp): the bytes of the jobs and of their listings, which
// a thread takes a step at a time as a listing grows, within kBudget; the
// descriptors within the allowance the walk gave it (see DescriptorBudget).
// A thread waits for room before it takes a job; a job that finds none later
// is given up; when the system refuses a descriptor all the same the
// allowance shrinks to what is held.
//
// Threading: the budgets, the stack and every job's state change under the
// pool's mutex, and whoever changes them wakes the threads waiting on them
// there; nothing polls. Jobs and descriptors give back what they hold when
// they go, taking the mutex, so none is destroyed while it is held.

#include "Budget.hpp"
#include "BudgetHold.hpp"
#include "DescriptorBudget.hpp"
#include "ReadAheadJob.hpp"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

class ReadAheadPool final : private BudgetKeeper {
public:
    using JobPtr = std::shared_ptr<ReadAheadJob>;
    using Jobs = ReadAheadJob::Jobs;

    static constexpr std::size_t kMaxThreads = 8;
    static constexpr std::size_t kThreadStackBytes = 512 * 1024;
    static constexpr std::size_t kBudget = 16 * 1024 * 1024;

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

    // The walk whose flag this is has ended: its jobs are for the threads to
    // throw away.
    void endWalk(std::atomic<bool>& ended);

    // Jobs for the subfolders that `listing` names, of the folder at `path`
    // listed as `self`, in the order the walk enters them: none when the
    // budget is spent, and none for that folder shown inside itself.
    // `folderFd`, if open, is that folder's descriptor: the pool opens them
    // relative to a copy of it when it has room for one.
    Jobs expand(const std::shared_ptr<const std::atomic<bool>>& walkEnded, const std::string& path,
                const EntryInfo& self, int folderFd, const Listing& listing);

    // The walk's claim on the job for the folder it is about to search: true,
    // with the folder's listing and the jobs for its subfolders (if known),
    // once the job is done (waiting while a thread is at it, doing it here if
    // none has begun); false if the walk must read the folder itself, in
    // which case no thread will.
    bool claim(const JobPtr& job, std::shared_ptr<const Listing>* listing,
               std::optional<Jobs>* subfolders);

    // Tells the threads that the walk will not want these jobs after all, nor
    // any job below them.
    void drop(std::span<const JobPtr> jobs);

private:
    ReadAheadPool();

    // Takes and gives back under the mutex, waking the threads when a give
    // leaves room to begin a job again.
    virtual bool take(Budget& budget, std::size_t count) override;
    virtual void give(Budget& budget, std::size_t count) override;
    // Whether the budgets leave room to begin a job; under the lock.
    bool hasRoomToBegin() const;

    void startThreads();
    void work();
    bool canWork() const;
    // Does a job marked Running; the lock is let go meanwhile.
    void run(const JobPtr& job, std::unique_lock<std::mutex>& lock, BudgetHold descriptors);
    // Reads the job's folder whole, with `descriptors` counted for it. Gives
    // the folder's descriptor, still open, or none if the job was given up.
    HeldFd prepare(ReadAheadJob& job, BudgetHold descriptors);
    // Room in the job's listing for `more` entries, taken from the budget
    // first: false if the budget has none.
    bool growListing(ReadAheadJob& job, const Listing::Room& more);
    // Lets go of the listing of a job given up, and of its bytes.
    void releaseListing(ReadAheadJob& job);
    // Jobs for the subfolders of `listing`, whose bytes (subfolderBytes) are
    // held in `bytes` already, on the stack for the threads.
    Jobs expandFrom(const std::shared_ptr<const std::atomic<bool>>& walkEnded,
                    const std::string& path, const EntryInfo& self, const Listing& listing,
                    BudgetHold bytes, const std::shared_ptr<HeldFd>& parentFd);
    // A descriptor the threads may share to open subfolders relative to,
    // while places for shared descriptors are left.
    std::shared_ptr<HeldFd> share(HeldFd folderFd);
    // Marks the job and every job done below it dropped; under the lock.
    void dropWithSubfolders(ReadAheadJob& job);
    // The system had no descriptor to give: hold no more than now.
    void backOff();
    // The allowance of descriptors, and of those shared within it; under the lock.
    void limitDescriptors(std::size_t count);

    std::atomic<std::size_t> m_threadCount{0};
    std::atomic<std::uint64_t> m_served{0};

    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_jobDone;
    Jobs m_stack;
    bool m_started = false;
    std::size_t m_waiting = 0; // Walks waiting in claim.
    Budget m_bytes{kBudget};
    Budget m_fds{0};
    Budget m_sharedFds{0};
};

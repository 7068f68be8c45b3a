#pragma once

// The threads beneath the search's read-ahead, and the folders they prepare.
//
// A walk's folders to come are PreparedFolders, kept on one stack in the order
// of the walk (the next one on top), so that the threads prepare them depth
// first, just ahead of the walk. A thread opens a folder by its path, checks
// it is the folder that was listed, reads and queries every entry, and on any
// failure gives the folder up; the search then reads it itself. All state
// shared between threads changes under the pool's mutex.
//
// Every descriptor the pool holds counts against the allowance the walk gave
// it (see DescriptorBudget): a thread waits for room before it takes a
// folder, a folder that finds none is given up, and when the system refuses a
// descriptor all the same the allowance shrinks to what is held.

#include "EntryInfo.hpp"

#include <string_view>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One walk's share of the read-ahead; cancelling it drops its folders.
class ReadAheadSession {
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

// A folder descriptor kept for the read-ahead to open that folder's
// subfolders relative to it; closed when the last of them has been opened.
class SharedFolderFd {
public:
    explicit SharedFolderFd(int fd);
    virtual ~SharedFolderFd();
    SharedFolderFd(const SharedFolderFd&) = delete;
    SharedFolderFd& operator=(const SharedFolderFd&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

struct PreparedEntry {
    enum Kind : std::uint8_t { Named, Dot, DotDot };
    EntryInfo info;
    std::uint32_t nameOffset;
    Kind kind;
};

class PreparedFolder {
public:
    enum class State { Pending, Running, Done, Abandoned };

    PreparedFolder(std::shared_ptr<ReadAheadSession> session, std::string path,
                   std::size_t nameLength, const EntryInfo& listed);
    virtual ~PreparedFolder();
    PreparedFolder(const PreparedFolder&) = delete;
    PreparedFolder& operator=(const PreparedFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string_view name() const;

    // Valid once the folder is Done, for whoever then holds it.
    const std::vector<PreparedEntry>& entries() const { return m_entries; }
    const char* entryName(const PreparedEntry& entry) const {
        return m_names.data() + entry.nameOffset;
    }
    // Its subfolders, as folders to prepare in turn; empty when the budget
    // left no room for them.
    std::vector<std::shared_ptr<PreparedFolder>>& children() { return m_children; }
    bool childrenMade() const { return m_childrenMade; }
    void setChildren(std::vector<std::shared_ptr<PreparedFolder>> children);

private:
    friend class ReadAheadPool;

    // Lists and queries the folder; returns its descriptor, still open, or -1
    // when it could not be prepared whole. `taken` descriptors of the pool's
    // allowance are the caller's already; the folder takes what it needs.
    int prepare(std::size_t budget, std::size_t taken);
    std::size_t bytes() const;

    std::shared_ptr<ReadAheadSession> m_session;
    std::string m_path;
    std::size_t m_nameLength;
    EntryInfo m_listed;
    std::shared_ptr<SharedFolderFd> m_parentFd; // Null: open by the path.
    State m_state = State::Pending;
    std::vector<PreparedEntry> m_entries;
    std::string m_names;
    std::vector<std::shared_ptr<PreparedFolder>> m_children;
    bool m_childrenMade = false;
    std::size_t m_counted = 0;
};

class ReadAheadPool {
public:
    static constexpr std::size_t kMaxThreads = 8;
    static constexpr std::size_t kBudget = 16 * 1024 * 1024;

    // The one pool of the process. It is never destroyed, so that threads
    // still at work when the process ends touch nothing that has gone.
    static ReadAheadPool& instance();

    std::size_t threads() const { return m_threadCount.load(std::memory_order_relaxed); }

    // Folders to prepare for the walk, below the folder at `path`, in the
    // order the walk will enter them. Returns them (none when the budget is
    // spent).
    struct Subfolder {
        const char* name;
        const EntryInfo* info;
    };
    // `folderFd`, if not -1, is the folder's descriptor, which the pool keeps
    // (a duplicate, unless `giveFd` hands it over) while it may hold more
    // (kMaxSharedFds); a descriptor handed over is closed if not kept.
    std::vector<std::shared_ptr<PreparedFolder>>
    expand(const std::shared_ptr<ReadAheadSession>& session, const std::string& path, int folderFd,
           bool giveFd, const std::vector<Subfolder>& subfolders);

    static constexpr std::size_t kMaxSharedFds = 16;
    std::shared_ptr<SharedFolderFd> shareFd(int fd, bool duplicate);
    void forgetSharedFd();

    // With fewer descriptors than this the threads mostly wait for each
    // other's, and the walk alone is as fast (measured on /usr).
    static constexpr std::size_t kFewestDescriptors = 12;
    // The most it needs: those it shares, and two for each thread while it
    // opens a folder by a long path.
    static constexpr std::size_t kMostDescriptors = kMaxSharedFds + 2 * kMaxThreads;
    // The descriptors the pool may hold from now on, and those it holds.
    void allowDescriptors(std::size_t count) { m_fdAllowance.store(count); }
    std::size_t descriptorsHeld() const { return m_fdsHeld.load(); }
    // Counts descriptors against the allowance before they are opened; false
    // if there is no room for them.
    bool takeDescriptors(std::size_t count);
    void giveDescriptors(std::size_t count);
    // The system had none to give: hold no more than now.
    void backOff();

    // The walk's claim on a folder it is about to search: the folder once it
    // is prepared (waiting while a thread is at it, preparing it here if none
    // has begun), or null if the walk must search it itself, in which case no
    // thread will.
    std::shared_ptr<PreparedFolder> claim(const std::shared_ptr<PreparedFolder>& folder);

    // Tells the threads that the walk will not want a folder after all.
    void drop(const std::shared_ptr<PreparedFolder>& folder);

    void count(std::size_t bytes);
    void uncount(std::size_t bytes);

    std::uint64_t served() const { return m_served.load(std::memory_order_relaxed); }

private:
    ReadAheadPool();
    void work();
    // Prepares a folder marked Running; the lock is let go meanwhile.
    void run(const std::shared_ptr<PreparedFolder>& folder, std::unique_lock<std::mutex>& lock,
             std::size_t taken);
    void startThreads();

    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_folderDone;
    std::vector<std::shared_ptr<PreparedFolder>> m_stack;
    std::atomic<std::size_t> m_threadCount{0};
    bool m_started = false;
    std::size_t m_waiting = 0; // Walks waiting in claim.
    std::atomic<std::size_t> m_bytes{0};
    std::atomic<std::size_t> m_sharedFds{0};
    std::atomic<std::size_t> m_fdAllowance{0};
    std::atomic<std::size_t> m_fdsHeld{0};
    std::atomic<std::uint64_t> m_served{0};
};

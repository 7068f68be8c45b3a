#include "ReadAheadPool.hpp"

#include "ListingReader.hpp"
#include "WalkLimits.hpp"
#include "openFolder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <utility>

#include <fcntl.h>   // fcntl, F_DUPFD_CLOEXEC
#include <pthread.h> // pthread_create
#include <sched.h>   // sched_getaffinity

static_assert(DescriptorBudget::kReadAheadMost ==
              DescriptorBudget::kReadAheadShared +
                  DescriptorBudget::kReadAheadToBegin * ReadAheadPool::kMaxThreads);

namespace {

constexpr std::size_t kToBegin = DescriptorBudget::kReadAheadToBegin;

// Threads for the CPUs this process may run on: none on a single one, where
// they could only take turns with the walk.
std::size_t threadsForThisMachine() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    std::size_t count = 1;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        count = static_cast<std::size_t>(CPU_COUNT(&cpus));
    if (count < 2)
        return 0;
    return std::min(count, ReadAheadPool::kMaxThreads);
}

// Whether the threads prepare the subfolder that `entry` of the listing of
// the folder `self`, at a path of `pathLength` bytes, names: not that folder
// shown inside itself, nor one too deep for a search to be opened on it.
bool prepares(const Listing& listing, const Listing::Entry& entry, const EntryInfo& self,
              std::size_t pathLength) {
    if (entry.kind != Listing::Named || !listing.isFolder(entry))
        return false;
    if (self.identified && entry.info.identified && entry.info.device == self.device &&
        entry.info.inode == self.inode)
        return false;
    return pathLength + 1 + entry.nameLength + std::size("/*.*") <= DOS_MAX_PATH;
}

// The budget that the jobs for the subfolders `listing` names, of the folder
// `self` at `path`, hold before they are done: 0 when it names none.
std::size_t subfolderBytes(const std::string& path, const Listing& listing, const EntryInfo& self) {
    std::size_t bytes = 0;
    for (const auto& entry : listing.entries())
        if (prepares(listing, entry, self, path.size()))
            bytes += ReadAheadJob::bytesFor(path.size() + 1 + entry.nameLength);
    return bytes;
}

} // namespace

ReadAheadPool& ReadAheadPool::shared() {
    static ReadAheadPool* pool = new ReadAheadPool();
    return *pool;
}

ReadAheadPool::ReadAheadPool() : m_threadCount(threadsForThisMachine()) {}

void ReadAheadPool::startThreads() {
    m_started = true;
    // Small stacks: a thread's work needs little (a chain of prepared
    // folders, which goes folder by folder inside folder, hangs off the walk
    // and goes on the walk's own deep stack), and under a limit of address
    // space (ulimit -v) the default 8 MiB each could leave the walk itself
    // without memory.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kThreadStackBytes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto work = [](void* pool) -> void* {
        static_cast<ReadAheadPool*>(pool)->work();
        return nullptr;
    };
    std::size_t started = 0;
    for (pthread_t thread; started < threads(); ++started)
        if (pthread_create(&thread, &attributes, work, this) != 0)
            break;
    pthread_attr_destroy(&attributes);
    m_threadCount = started;
}

void ReadAheadPool::limitDescriptors(std::size_t count) {
    m_fds.setLimit(count);
    // Shared descriptors leave at least half the allowance to the threads.
    m_sharedFds.setLimit(std::min(DescriptorBudget::kReadAheadShared, count / 2));
}

void ReadAheadPool::allowDescriptors(std::size_t count) {
    std::lock_guard lock(m_mutex);
    limitDescriptors(count);
    if (canWork())
        m_workReady.notify_all();
}

std::size_t ReadAheadPool::descriptorsHeld() {
    std::lock_guard lock(m_mutex);
    return m_fds.held();
}

std::size_t ReadAheadPool::bytesHighWater() {
    std::lock_guard lock(m_mutex);
    return m_bytes.highWater();
}

std::size_t ReadAheadPool::descriptorsHighWater() {
    std::lock_guard lock(m_mutex);
    return m_fds.highWater();
}

bool ReadAheadPool::hasRoomToBegin() const {
    return m_bytes.hasRoom(Listing::bytesFor(Listing::kFirstRoom)) && m_fds.hasRoom(kToBegin);
}

bool ReadAheadPool::take(Budget& budget, std::size_t count) {
    std::lock_guard lock(m_mutex);
    return budget.take(count);
}

void ReadAheadPool::give(Budget& budget, std::size_t count) {
    std::lock_guard lock(m_mutex);
    const bool wasShort = !hasRoomToBegin();
    budget.give(count);
    // Only the moment a thread has room again to begin a job is worth waking
    // one for: with room to spare, none waits for it. Bytes given back may let
    // several begin; a descriptor, one.
    if (wasShort && canWork()) {
        if (&budget == &m_bytes)
            m_workReady.notify_all();
        else
            m_workReady.notify_one();
    }
}

void ReadAheadPool::backOff() {
    std::lock_guard lock(m_mutex);
    // The descriptor just refused is still counted as held.
    limitDescriptors(std::min(m_fds.limit(), m_fds.held() - 1));
}

void ReadAheadPool::endWalk(std::atomic<bool>& ended) {
    std::lock_guard lock(m_mutex);
    ended = true;
    if (canWork())
        m_workReady.notify_all();
}

std::shared_ptr<HeldFd> ReadAheadPool::share(HeldFd folderFd) {
    if (!folderFd.fd || !folderFd.sharing.keep(1))
        return nullptr; // Closed here, its places given back.
    return std::make_shared<HeldFd>(std::move(folderFd));
}

ReadAheadPool::Jobs ReadAheadPool::expand(const std::shared_ptr<const std::atomic<bool>>& walkEnded,
                                          const std::string& path, const EntryInfo& self,
                                          int folderFd, const Listing& listing) {
    if (threads() == 0 || *walkEnded)
        return {};
    BudgetHold bytes(*this, m_bytes);
    if (!bytes.keep(subfolderBytes(path, listing, self)) || bytes.held() == 0)
        return {};
    // The walk keeps its own descriptor: the threads share a copy of it.
    std::shared_ptr<HeldFd> parentFd;
    HeldFd copy{BudgetHold(*this, m_fds), BudgetHold(*this, m_sharedFds), Fd()};
    if (folderFd >= 0 && copy.counted.keep(1)) {
        copy.fd.reset(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
        if (copy.fd)
            parentFd = share(std::move(copy));
        else if (isOutOfDescriptors(errno))
            backOff();
    }
    return expandFrom(walkEnded, path, self, listing, std::move(bytes), parentFd);
}

ReadAheadPool::Jobs
ReadAheadPool::expandFrom(const std::shared_ptr<const std::atomic<bool>>& walkEnded,
                          const std::string& path, const EntryInfo& self, const Listing& listing,
                          BudgetHold bytes, const std::shared_ptr<HeldFd>& parentFd) {
    Jobs jobs;
    for (const auto& entry : listing.entries()) {
        if (!prepares(listing, entry, self, path.size()))
            continue;
        const std::string_view name = listing.name(entry);
        std::string childPath;
        childPath.reserve(path.size() + 1 + name.size());
        childPath.append(path).append("/").append(name);
        BudgetHold counted = bytes.part(ReadAheadJob::bytesFor(childPath.size()));
        jobs.push_back(std::make_shared<ReadAheadJob>(walkEnded, std::move(childPath), name.size(),
                                                      entry.info, std::move(counted)));
        jobs.back()->parentFd = parentFd;
    }
    std::lock_guard lock(m_mutex);
    if (!m_started)
        startThreads();
    // The first subfolder on top: the walk enters it first.
    m_stack.insert(m_stack.end(), jobs.rbegin(), jobs.rend());
    // A lone subfolder is wanted next anyway, so no thread is woken for it:
    // the walk does its job itself unless a thread that is awake gets there
    // first. A chain of lone folders thus costs no hand-overs.
    for (std::size_t woken = 1; woken < jobs.size() && woken <= threads(); ++woken)
        m_workReady.notify_one();
    return jobs;
}

bool ReadAheadPool::claim(const JobPtr& job, std::shared_ptr<const Listing>* listing,
                          std::optional<Jobs>* subfolders) {
    std::unique_lock lock(m_mutex);
    if (job->state == ReadAheadJob::State::Pending) {
        // No thread has begun it: the walk does it itself rather than wait,
        // relative to the descriptor it was to be opened from, and takes it
        // off the stack if it is on top, as it mostly is. The walk holds it
        // still, so it does not go here with the lock held.
        job->state = ReadAheadJob::State::Running;
        if (!m_stack.empty() && m_stack.back() == job)
            m_stack.pop_back();
        run(job, lock, BudgetHold(*this, m_fds));
    } else {
        ++m_waiting;
        m_jobDone.wait(lock, [&] { return job->state != ReadAheadJob::State::Running; });
        --m_waiting;
    }
    if (job->state != ReadAheadJob::State::Done)
        return false;
    m_served.fetch_add(1, std::memory_order_relaxed);
    *listing = std::shared_ptr<const Listing>(job, &job->listing);
    *subfolders = std::move(job->subfolders);
    lock.unlock();
    // Nothing reads its path any more, and a thread that still holds the job
    // only looks at its state.
    const std::size_t pathBytes = job->path.size();
    std::string().swap(job->path);
    job->bytes.keep(job->bytes.held() - pathBytes);
    return true;
}

void ReadAheadPool::drop(std::span<const JobPtr> jobs) {
    // What they hold goes with the last of their holders, the stack's once a
    // thread throws them off it.
    if (jobs.empty())
        return;
    std::lock_guard lock(m_mutex);
    for (const auto& job : jobs)
        dropWithSubfolders(*job);
    if (canWork())
        m_workReady.notify_one();
}

void ReadAheadPool::dropWithSubfolders(ReadAheadJob& dropped) {
    // Without recursion or memory of its own, however deep the jobs done
    // below: they are linked through themselves.
    ReadAheadJob* next = nullptr;
    auto add = [&next](ReadAheadJob& job) {
        if (job.dropped)
            return;
        job.dropped = true;
        job.nextDropped = std::exchange(next, &job);
    };
    add(dropped);
    while (next) {
        ReadAheadJob& job = *std::exchange(next, next->nextDropped);
        if (job.state == ReadAheadJob::State::Pending)
            job.state = ReadAheadJob::State::Abandoned;
        // A job being done drops its own subfolders' when it ends.
        if (job.subfolders)
            for (const auto& subfolder : *job.subfolders)
                add(*subfolder);
    }
}

HeldFd ReadAheadPool::prepare(ReadAheadJob& job, BudgetHold descriptors) {
    std::shared_ptr<HeldFd> parentFd = std::move(job.parentFd);
    HeldFd held{std::move(descriptors), BudgetHold(*this, m_sharedFds), Fd()};
    // One descriptor for the folder, and one more for a long path's pieces
    // while it is opened by its path.
    if (!held.counted.keep(parentFd ? 1 : kToBegin))
        return held;
    // As the walk opens it: relative to the folder that listed it, or by its
    // path and checked to be the very folder that was listed (a path that now
    // leads elsewhere, or a folder the listing could not identify, is the
    // walk's to find out about, relative to the folder it has open).
    Opened opened = openListedFolder(
        {parentFd ? parentFd->fd.get() : -1, job.name(), job.path, job.listed}, false, false);
    parentFd.reset();
    held.counted.keep(1); // The pieces' descriptor, if any, is closed again.
    if (!opened.fd) {
        if (isOutOfDescriptors(opened.error))
            backOff();
        return held;
    }
    held.fd = std::move(opened.fd);
    ListingReader reader(held.fd.get());
    while (!job.listing.finished()) {
        if (!growListing(job, reader.bufferedRoom())) {
            held.fd.reset();
            return held;
        }
        reader.read(job.listing, SIZE_MAX, kEveryEntry, true);
    }
    if (job.listing.end() != ERROR_NO_MORE_FILES)
        held.fd.reset();
    return held;
}

bool ReadAheadPool::growListing(ReadAheadJob& job, const Listing::Room& more) {
    // Sized to what the kernel has given, so that a folder read in one go
    // takes from the budget once; a larger one grows as a vector would, or
    // by just what it needs where the budget has no more.
    for (const bool exact : {false, true}) {
        const Listing::Room room = job.listing.roomFor(more, exact);
        const std::size_t bytes = Listing::bytesFor(room) - job.listing.bytes();
        if (bytes > 0 && !job.bytes.add(bytes))
            continue;
        // Exactly that room (the listing allocates it itself), so that the
        // listing holds what was taken.
        job.listing.holdRoom(room);
        return true;
    }
    return false;
}

void ReadAheadPool::releaseListing(ReadAheadJob& job) {
    job.listing.release();
    job.bytes.keep(ReadAheadJob::bytesFor(job.path.size()));
}

void ReadAheadPool::run(const JobPtr& job, std::unique_lock<std::mutex>& lock,
                        BudgetHold descriptors) {
    lock.unlock();
    bool done = false;
    std::optional<Jobs> subfolders;
    try {
        HeldFd folderFd = prepare(*job, std::move(descriptors));
        if (folderFd.fd) {
            BudgetHold bytes(*this, m_bytes);
            const std::size_t wanted = subfolderBytes(job->path, job->listing, job->listed);
            if (wanted == 0)
                subfolders.emplace();
            else if (!*job->walkEnded && bytes.keep(wanted))
                subfolders = expandFrom(job->walkEnded, job->path, job->listed, job->listing,
                                        std::move(bytes), share(std::move(folderFd)));
            done = true;
        }
    } catch (...) {
        // Out of memory, or any other failure here: the walk reads the
        // folder itself.
        done = false;
    }
    if (!done)
        releaseListing(*job);
    lock.lock();
    const bool wanted = !*job->walkEnded && !job->dropped;
    job->state = done && wanted ? ReadAheadJob::State::Done : ReadAheadJob::State::Abandoned;
    // Kept with the job even when it is abandoned: they go when it goes,
    // never here with the lock held.
    job->subfolders = std::move(subfolders);
    // Dropped while it was done: the walk wants nothing below it either.
    if (job->dropped) {
        job->dropped = false;
        dropWithSubfolders(*job);
    }
    if (m_waiting > 0)
        m_jobDone.notify_all();
}

bool ReadAheadPool::canWork() const {
    if (m_stack.empty())
        return false;
    // Jobs the walk has claimed, or no longer wants, go first: they need
    // neither memory nor descriptors.
    const ReadAheadJob& top = *m_stack.back();
    if (top.state != ReadAheadJob::State::Pending || *top.walkEnded)
        return true;
    // Otherwise it waits for the walk to consume: the walk never waits for a
    // job no thread has begun.
    return hasRoomToBegin();
}

void ReadAheadPool::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_workReady.wait(lock, [this] { return canWork(); });
        JobPtr job = std::move(m_stack.back());
        m_stack.pop_back();
        if (job->state == ReadAheadJob::State::Pending) {
            if (*job->walkEnded) {
                job->state = ReadAheadJob::State::Abandoned;
            } else if (m_fds.take(kToBegin)) { // As canWork saw.
                job->state = ReadAheadJob::State::Running;
                BudgetHold descriptors(*this, m_fds);
                descriptors.adopt(kToBegin);
                run(job, lock, std::move(descriptors));
            } else {
                job->state = ReadAheadJob::State::Abandoned;
            }
        }
        lock.unlock();
        job.reset();
        lock.lock();
    }
}

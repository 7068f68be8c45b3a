#include "ReadAheadPool.hpp"

#include "DescriptorBudget.hpp"
#include "HeldDescriptors.hpp"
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

namespace {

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

// The budget that the folders for the subfolders `listing` names, of the
// folder `self` at `path`, hold before they are read: 0 when it names none.
std::size_t subfolderBytes(const std::string& path, const Listing& listing, const EntryInfo& self) {
    std::size_t bytes = 0;
    for (const auto& entry : listing.entries())
        if (prepares(listing, entry, self, path.size()))
            bytes += ReadAheadFolder::bytesFor(path.size() + 1 + entry.nameLength);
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

void ReadAheadPool::allowDescriptors(std::size_t count) {
    std::lock_guard lock(m_mutex);
    m_fds.setLimit(count);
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

bool ReadAheadPool::takeDescriptors(std::size_t count) {
    std::lock_guard lock(m_mutex);
    return m_fds.take(count);
}

void ReadAheadPool::giveDescriptors(std::size_t count, bool shared) {
    if (count == 0)
        return;
    std::lock_guard lock(m_mutex);
    const bool wasShort = !m_fds.hasRoom(kDescriptorsToBegin);
    m_fds.give(count);
    if (shared)
        --m_sharedFds;
    // Only the moment a thread has room again to begin a folder is worth
    // waking one for: with room to spare, none waits for it.
    if (wasShort && canWork())
        m_workReady.notify_one();
}

void ReadAheadPool::backOff() {
    std::lock_guard lock(m_mutex);
    // The descriptor just refused is still counted as held.
    m_fds.setLimit(std::min(m_fds.limit(), m_fds.held() - 1));
}

bool ReadAheadPool::takeBytes(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    return m_bytes.take(bytes);
}

void ReadAheadPool::giveBytes(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    const bool wasShort = !m_bytes.hasRoom(Listing::bytesFor(Listing::kFirstRoom));
    m_bytes.give(bytes);
    if (wasShort && canWork())
        m_workReady.notify_all();
}

void ReadAheadPool::endWalk(ReadAheadWalk& walk) {
    std::lock_guard lock(m_mutex);
    walk.ended = true;
    // Its folders on the stack are for the threads to throw away.
    if (canWork())
        m_workReady.notify_all();
}

std::shared_ptr<HeldDescriptors> ReadAheadPool::share(HeldDescriptors folderFd) {
    if (!folderFd.fd)
        return nullptr;
    auto shared = std::make_shared<HeldDescriptors>(std::move(folderFd));
    std::lock_guard lock(m_mutex);
    // Shared descriptors leave at least half the allowance to the threads.
    if (m_sharedFds >= std::min(kMaxSharedFds, m_fds.limit() / 2))
        return nullptr; // Closed once the lock is let go.
    ++m_sharedFds;
    shared->m_shared = true;
    return shared;
}

std::vector<ReadAheadPool::FolderPtr>
ReadAheadPool::expand(const std::shared_ptr<ReadAheadWalk>& walk, const std::string& path,
                      const EntryInfo& self, int folderFd, const Listing& listing) {
    const std::size_t bytes = subfolderBytes(path, listing, self);
    if (threads() == 0 || walk->ended || bytes == 0 || !takeBytes(bytes))
        return {};
    // The walk keeps its own descriptor: the threads share a copy of it.
    std::shared_ptr<HeldDescriptors> parentFd;
    HeldDescriptors copy(*this, 0);
    if (folderFd >= 0 && copy.keep(1)) {
        copy.fd.reset(fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
        if (copy.fd)
            parentFd = share(std::move(copy));
        else if (isOutOfDescriptors(errno))
            backOff();
    }
    return expandFrom(walk, path, self, listing, bytes, parentFd);
}

std::vector<ReadAheadPool::FolderPtr>
ReadAheadPool::expandFrom(const std::shared_ptr<ReadAheadWalk>& walk, const std::string& path,
                          const EntryInfo& self, const Listing& listing, std::size_t bytes,
                          const std::shared_ptr<HeldDescriptors>& parentFd) {
    std::vector<FolderPtr> folders;
    try {
        for (const auto& entry : listing.entries()) {
            if (!prepares(listing, entry, self, path.size()))
                continue;
            const std::string_view name = listing.name(entry);
            std::string childPath;
            childPath.reserve(path.size() + 1 + name.size());
            childPath.append(path).append("/").append(name);
            const std::size_t counted = ReadAheadFolder::bytesFor(childPath.size());
            folders.push_back(std::make_shared<ReadAheadFolder>(*this, walk, std::move(childPath),
                                                                name.size(), entry.info, counted));
            bytes -= counted;
            folders.back()->parentFd = parentFd;
        }
        std::lock_guard lock(m_mutex);
        if (!m_started)
            startThreads();
        // The first subfolder on top: the walk enters it first.
        m_stack.insert(m_stack.end(), folders.rbegin(), folders.rend());
        // A lone subfolder is wanted next anyway, so no thread is woken for
        // it: the walk prepares it itself unless a thread that is awake gets
        // there first. A chain of lone folders thus costs no hand-overs.
        for (std::size_t woken = 1; woken < folders.size() && woken <= threads(); ++woken)
            m_workReady.notify_one();
    } catch (...) {
        giveBytes(bytes);
        throw;
    }
    return folders;
}

bool ReadAheadPool::claim(const FolderPtr& folder, std::shared_ptr<const Listing>* listing,
                          std::vector<FolderPtr>* subfolders, bool* subfoldersKnown) {
    std::unique_lock lock(m_mutex);
    if (folder->state == ReadAheadFolder::State::Pending) {
        // No thread has begun it: the walk prepares it itself rather than
        // wait, relative to the descriptor it was to be opened from, and
        // takes it off the stack if it is on top, as it mostly is. The walk
        // holds it still, so it does not go here with the lock held.
        folder->state = ReadAheadFolder::State::Running;
        if (!m_stack.empty() && m_stack.back() == folder)
            m_stack.pop_back();
        run(folder, lock, 0);
    } else {
        ++m_waiting;
        m_folderDone.wait(lock, [&] { return folder->state != ReadAheadFolder::State::Running; });
        --m_waiting;
    }
    if (folder->state != ReadAheadFolder::State::Done)
        return false;
    m_served.fetch_add(1, std::memory_order_relaxed);
    *listing = std::shared_ptr<const Listing>(folder, &folder->listing);
    *subfolders = std::move(folder->subfolders);
    *subfoldersKnown = folder->subfoldersKnown;
    return true;
}

void ReadAheadPool::drop(std::span<const FolderPtr> folders) {
    // What they hold goes with the last of their holders, the stack's once a
    // thread throws them off it.
    if (folders.empty())
        return;
    std::lock_guard lock(m_mutex);
    for (const auto& folder : folders)
        dropWithSubfolders(*folder);
    if (canWork())
        m_workReady.notify_one();
}

void ReadAheadPool::dropWithSubfolders(ReadAheadFolder& dropped) {
    // Without recursion or memory of its own, however deep the folders
    // prepared below: they are linked through themselves.
    ReadAheadFolder* next = nullptr;
    auto add = [&next](ReadAheadFolder& folder) {
        if (folder.dropped)
            return;
        folder.dropped = true;
        folder.nextDropped = std::exchange(next, &folder);
    };
    add(dropped);
    while (next) {
        ReadAheadFolder& folder = *std::exchange(next, next->nextDropped);
        if (folder.state == ReadAheadFolder::State::Pending)
            folder.state = ReadAheadFolder::State::Abandoned;
        // A folder being prepared drops its own subfolders when it is done.
        for (const auto& subfolder : folder.subfolders)
            add(*subfolder);
    }
}

HeldDescriptors ReadAheadPool::prepare(ReadAheadFolder& folder, std::size_t taken) {
    HeldDescriptors held(*this, taken);
    std::shared_ptr<HeldDescriptors> parentFd = std::move(folder.parentFd);
    // One descriptor for the folder, and one more for a long path's pieces
    // while it is opened by its path.
    if (!held.keep(parentFd ? 1 : kDescriptorsToBegin))
        return HeldDescriptors(*this, 0);
    // As the walk opens it: relative to the folder that listed it, or by its
    // path and checked to be the very folder that was listed (a path that now
    // leads elsewhere, or a folder the listing could not identify, is the
    // walk's to find out about, relative to the folder it has open).
    Opened opened = openListedFolder(
        {parentFd ? parentFd->fd.get() : -1, folder.name(), folder.path, folder.listed}, false,
        false);
    parentFd.reset();
    held.keep(1); // The pieces' descriptor, if any, is closed again.
    if (!opened.fd) {
        if (isOutOfDescriptors(opened.error))
            backOff();
        return HeldDescriptors(*this, 0);
    }
    held.fd = std::move(opened.fd);
    ListingReader reader(held.fd.get());
    while (!folder.listing.finished()) {
        if (!growListing(folder, reader.bufferedRoom()))
            return HeldDescriptors(*this, 0);
        reader.read(folder.listing, SIZE_MAX, kEveryEntry, true);
    }
    if (folder.listing.end() != ERROR_NO_MORE_FILES)
        return HeldDescriptors(*this, 0);
    return held;
}

bool ReadAheadPool::growListing(ReadAheadFolder& folder, const Listing::Room& more) {
    // Sized to what the kernel has given, so that a folder read in one go
    // takes from the budget once; a larger one grows as a vector would, or
    // by just what it needs where the budget has no more.
    for (const bool exact : {false, true}) {
        const Listing::Room room = folder.listing.roomFor(more, exact);
        const std::size_t bytes = Listing::bytesFor(room) - folder.listing.bytes();
        if (bytes > 0 && !takeBytes(bytes))
            continue;
        folder.counted += bytes;
        // Exactly that room (the listing allocates it itself), so that the
        // listing holds what was taken.
        folder.listing.holdRoom(room);
        return true;
    }
    return false;
}

void ReadAheadPool::releaseListing(ReadAheadFolder& folder) {
    const std::size_t bare = ReadAheadFolder::bytesFor(folder.path.size());
    folder.listing.release();
    giveBytes(folder.counted - bare);
    folder.counted = bare;
}

void ReadAheadPool::run(const FolderPtr& folder, std::unique_lock<std::mutex>& lock,
                        std::size_t taken) {
    lock.unlock();
    bool done = false;
    std::vector<FolderPtr> subfolders;
    bool subfoldersKnown = false;
    try {
        HeldDescriptors folderFd = prepare(*folder, taken);
        if (folderFd.fd) {
            const std::size_t bytes = subfolderBytes(folder->path, folder->listing, folder->listed);
            if (bytes > 0 && !folder->walk->ended && takeBytes(bytes))
                subfolders = expandFrom(folder->walk, folder->path, folder->listed, folder->listing,
                                        bytes, share(std::move(folderFd)));
            subfoldersKnown = bytes == 0 || !subfolders.empty();
            done = true;
        }
    } catch (...) {
        // Out of memory, or any other failure here: the walk reads the
        // folder itself.
        done = false;
    }
    if (!done)
        releaseListing(*folder);
    lock.lock();
    const bool wanted = !folder->walk->ended && !folder->dropped;
    folder->state =
        done && wanted ? ReadAheadFolder::State::Done : ReadAheadFolder::State::Abandoned;
    // Kept with the folder even when it is abandoned: they go when it goes,
    // never here with the lock held.
    folder->subfolders = std::move(subfolders);
    folder->subfoldersKnown = subfoldersKnown;
    // Dropped while it was prepared: the walk wants nothing below it either.
    if (folder->dropped) {
        folder->dropped = false;
        dropWithSubfolders(*folder);
    }
    if (m_waiting > 0)
        m_folderDone.notify_all();
}

bool ReadAheadPool::canWork() const {
    if (m_stack.empty())
        return false;
    // Folders the walk has claimed, or no longer wants, go first: they need
    // neither memory nor descriptors.
    const ReadAheadFolder& top = *m_stack.back();
    if (top.state != ReadAheadFolder::State::Pending || top.walk->ended)
        return true;
    // Otherwise it waits for the walk to consume: the walk never waits for a
    // folder no thread has begun.
    return m_bytes.hasRoom(Listing::bytesFor(Listing::kFirstRoom)) &&
           m_fds.hasRoom(kDescriptorsToBegin);
}

void ReadAheadPool::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_workReady.wait(lock, [this] { return canWork(); });
        FolderPtr folder = std::move(m_stack.back());
        m_stack.pop_back();
        if (folder->state == ReadAheadFolder::State::Pending) {
            if (folder->walk->ended) {
                folder->state = ReadAheadFolder::State::Abandoned;
            } else if (m_fds.take(kDescriptorsToBegin)) { // As canWork saw.
                folder->state = ReadAheadFolder::State::Running;
                run(folder, lock, kDescriptorsToBegin);
            } else {
                folder->state = ReadAheadFolder::State::Abandoned;
            }
        }
        lock.unlock();
        folder.reset();
        lock.lock();
    }
}

#include "ReadAheadPool.hpp"

#include "DescriptorBudget.hpp"
#include "FolderListing.hpp"
#include "LongPath.hpp"
#include "SearchReadAhead.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include <fcntl.h>  // O_DIRECTORY, O_NOFOLLOW
#include <sched.h>  // sched_getaffinity
#include <unistd.h> // close

namespace {

std::atomic<bool> g_enabled{true};

constexpr std::size_t kListingBuffer = 32 * 1024;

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

} // namespace

void setSearchReadAhead(bool enabled) {
    g_enabled.store(enabled, std::memory_order_relaxed);
}
bool searchReadAhead() {
    return g_enabled.load(std::memory_order_relaxed);
}
std::uint64_t searchReadAheadServed() {
    return ReadAheadPool::instance().served();
}

SharedFolderFd::SharedFolderFd(int fd) : m_fd(fd) {}

SharedFolderFd::~SharedFolderFd() {
    close(m_fd);
    ReadAheadPool::instance().forgetSharedFd();
}

PreparedFolder::PreparedFolder(std::shared_ptr<ReadAheadSession> session, std::string path,
                               std::size_t nameLength, const EntryInfo& listed)
    : m_session(std::move(session)), m_path(std::move(path)), m_nameLength(nameLength),
      m_listed(listed) {
    m_counted = sizeof(PreparedFolder) + m_path.size();
    ReadAheadPool::instance().count(m_counted);
}

PreparedFolder::~PreparedFolder() {
    ReadAheadPool::instance().uncount(m_counted);
}

std::string_view PreparedFolder::name() const {
    return std::string_view(m_path).substr(m_path.size() - m_nameLength);
}

void PreparedFolder::setChildren(std::vector<std::shared_ptr<PreparedFolder>> children) {
    m_children = std::move(children);
    m_childrenMade = true;
}

std::size_t PreparedFolder::bytes() const {
    return m_entries.capacity() * sizeof(PreparedEntry) + m_names.capacity();
}

int PreparedFolder::prepare(std::size_t budget, std::size_t taken) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    ReadAheadPool& pool = ReadAheadPool::instance();
    // One descriptor for the folder, and one more for a long path's pieces
    // while it is opened by its path.
    const std::size_t needed = m_parentFd ? 1 : 2;
    if (taken < needed && !pool.takeDescriptors(needed - taken)) {
        pool.giveDescriptors(taken);
        m_parentFd.reset();
        return -1;
    }
    pool.giveDescriptors(std::max(taken, needed) - needed);
    bool ok;
    int fd;
    int error = 0;
    if (m_parentFd) {
        // As the search itself opens it, relative to the folder that listed it.
        fd = openat(m_parentFd->fd(), name().data(), flags);
        error = errno;
        m_parentFd.reset();
        ok = fd >= 0;
    } else {
        fd = openLongPath(AT_FDCWD, m_path.data(), m_path.size(), flags);
        error = errno;
        pool.giveDescriptors(1); // The pieces' descriptor is closed again.
        // Only the very folder that was listed: a path that now leads
        // elsewhere, or a folder the listing could not identify, is the
        // search's to find out about, relative to the folder it has open.
        ok = fd >= 0 && isListedEntry(fd, m_listed);
    }
    if (fd < 0) {
        if (isOutOfDescriptors(error))
            pool.backOff();
        pool.giveDescriptors(1);
        return -1;
    }
    thread_local std::unique_ptr<char[]> buffer(new char[kListingBuffer]);
    while (ok) {
        const long length = readFolderListing(fd, buffer.get(), kListingBuffer);
        if (length <= 0) {
            ok = length == 0;
            break;
        }
        for (long position = 0; ok && position < length;) {
            const auto* dirent = reinterpret_cast<const KernelDirent*>(buffer.get() + position);
            position += dirent->length;
            const char* name = dirent->name;
            const std::size_t nameLength = std::strlen(name);
            PreparedEntry entry{
                {}, static_cast<std::uint32_t>(m_names.size()), PreparedEntry::Named};
            if (isDotOrDotDot(name)) {
                entry.kind = name[1] == '\0' ? PreparedEntry::Dot : PreparedEntry::DotDot;
            } else if (queryEntry(fd, name, dirent->type, &entry.info) == ENOENT) {
                continue; // Gone since it was listed, as a search would skip it.
            }
            if (nameLength >= 256 || bytes() > budget) {
                ok = false;
                break;
            }
            m_entries.push_back(entry);
            m_names.append(name, nameLength + 1);
        }
    }
    if (!ok) {
        close(fd);
        pool.giveDescriptors(1);
        m_entries = {};
        m_names = {};
        return -1;
    }
    return fd;
}

ReadAheadPool& ReadAheadPool::instance() {
    static ReadAheadPool* pool = new ReadAheadPool();
    return *pool;
}

ReadAheadPool::ReadAheadPool() : m_threadCount(threadsForThisMachine()) {}

void ReadAheadPool::startThreads() {
    m_started = true;
    std::size_t started = 0;
    for (const std::size_t wanted = threads(); started < wanted; ++started) {
        try {
            std::thread([this] { work(); }).detach();
        } catch (const std::system_error&) {
            break;
        }
    }
    m_threadCount = started;
}

void ReadAheadPool::count(std::size_t bytes) {
    m_bytes.fetch_add(bytes);
}

void ReadAheadPool::uncount(std::size_t bytes) {
    // Threads that wait for room look again now and then; only the moment the
    // budget has room again is worth waking them for.
    const std::size_t before = m_bytes.fetch_sub(bytes);
    if (before >= kBudget && before - bytes < kBudget)
        m_workReady.notify_all();
}

bool ReadAheadPool::takeDescriptors(std::size_t count) {
    std::size_t held = m_fdsHeld.load();
    do {
        if (held + count > m_fdAllowance.load())
            return false;
    } while (!m_fdsHeld.compare_exchange_weak(held, held + count));
    return true;
}

void ReadAheadPool::giveDescriptors(std::size_t count) {
    if (count == 0)
        return;
    // Threads that wait for room look again now and then; only the moment a
    // thread has room again (two descriptors) is worth waking one for.
    const std::size_t before = m_fdsHeld.fetch_sub(count);
    const std::size_t allowance = m_fdAllowance.load();
    if (before + 2 > allowance && before - count + 2 <= allowance)
        m_workReady.notify_one();
}

void ReadAheadPool::backOff() {
    // The descriptor just refused is still counted as held.
    const std::size_t held = m_fdsHeld.load();
    std::size_t allowance = m_fdAllowance.load();
    while (allowance > held - 1 && !m_fdAllowance.compare_exchange_weak(allowance, held - 1))
        ;
}

void ReadAheadPool::forgetSharedFd() {
    m_sharedFds.fetch_sub(1);
    giveDescriptors(1);
}

std::shared_ptr<SharedFolderFd> ReadAheadPool::shareFd(int fd, bool duplicate) {
    // A descriptor handed over is counted already; a duplicate needs room.
    // Shared descriptors leave at least half the allowance to the threads.
    const std::size_t most = std::min(kMaxSharedFds, m_fdAllowance.load() / 2);
    if (fd < 0 || m_sharedFds.fetch_add(1) >= most || (duplicate && !takeDescriptors(1))) {
        if (fd >= 0)
            m_sharedFds.fetch_sub(1);
        if (fd >= 0 && !duplicate) {
            close(fd);
            giveDescriptors(1);
        }
        return nullptr;
    }
    const int shared = duplicate ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : fd;
    if (shared < 0) {
        if (isOutOfDescriptors(errno))
            backOff();
        giveDescriptors(1);
        m_sharedFds.fetch_sub(1);
        return nullptr;
    }
    return std::make_shared<SharedFolderFd>(shared);
}

std::vector<std::shared_ptr<PreparedFolder>>
ReadAheadPool::expand(const std::shared_ptr<ReadAheadSession>& session, const std::string& path,
                      int folderFd, bool giveFd, const std::vector<Subfolder>& subfolders) {
    std::vector<std::shared_ptr<PreparedFolder>> folders;
    auto giveBack = [&] {
        if (giveFd && folderFd >= 0) {
            close(folderFd);
            giveDescriptors(1);
        }
        return folders;
    };
    if (threads() == 0 || subfolders.empty() || session->cancelled())
        return giveBack();
    std::size_t needed = 0;
    for (const auto& subfolder : subfolders)
        needed += sizeof(PreparedFolder) + path.size() + 1 + std::strlen(subfolder.name);
    if (m_bytes.load() + needed > kBudget)
        return giveBack();
    folders.reserve(subfolders.size());
    // Without a descriptor to share, the threads open each one by its path.
    std::shared_ptr<SharedFolderFd> parentFd = shareFd(folderFd, !giveFd);
    for (const auto& subfolder : subfolders) {
        const std::size_t nameLength = std::strlen(subfolder.name);
        std::string childPath;
        childPath.reserve(path.size() + 1 + nameLength);
        childPath.append(path).append("/").append(subfolder.name, nameLength);
        folders.push_back(std::make_shared<PreparedFolder>(session, std::move(childPath),
                                                           nameLength, *subfolder.info));
        folders.back()->m_parentFd = parentFd;
    }
    std::lock_guard lock(m_mutex);
    if (!m_started)
        startThreads();
    // The first subfolder on top: the walk enters it first.
    m_stack.insert(m_stack.end(), folders.rbegin(), folders.rend());
    // A lone subfolder is wanted next anyway, so no thread is woken for it:
    // the walk prepares it itself unless a thread that is awake gets there
    // first. A chain of lone folders thus costs no hand-overs.
    for (std::size_t woken = 1; woken < folders.size() && woken <= threads(); ++woken)
        m_workReady.notify_one();
    return folders;
}

std::shared_ptr<PreparedFolder>
ReadAheadPool::claim(const std::shared_ptr<PreparedFolder>& folder) {
    std::unique_lock lock(m_mutex);
    if (folder->m_state == PreparedFolder::State::Pending) {
        // No thread has begun it: the walk prepares it itself rather than
        // wait, relative to the descriptor it was to be opened from.
        folder->m_state = PreparedFolder::State::Running;
        run(folder, lock, 0);
    } else {
        ++m_waiting;
        m_folderDone.wait(lock, [&] { return folder->m_state != PreparedFolder::State::Running; });
        --m_waiting;
    }
    if (folder->m_state != PreparedFolder::State::Done)
        return nullptr;
    m_served.fetch_add(1, std::memory_order_relaxed);
    return folder;
}

void ReadAheadPool::run(const std::shared_ptr<PreparedFolder>& folder,
                        std::unique_lock<std::mutex>& lock, std::size_t taken) {
    lock.unlock();
    const int fd = folder->prepare(kBudget, taken);
    const bool ok = fd >= 0;
    std::vector<Subfolder> subfolders;
    if (ok) {
        const std::size_t resultBytes = folder->bytes();
        folder->m_counted += resultBytes;
        count(resultBytes);
        for (const auto& entry : folder->m_entries)
            if (entry.kind == PreparedEntry::Named && (entry.info.attributes & FILE_DIRECTORY))
                subfolders.push_back({folder->entryName(entry), &entry.info});
    }
    auto children = ok ? expand(folder->m_session, folder->m_path, fd, true, subfolders)
                       : std::vector<std::shared_ptr<PreparedFolder>>();

    lock.lock();
    if (ok && !folder->m_session->cancelled()) {
        folder->m_state = PreparedFolder::State::Done;
        if (!children.empty() || subfolders.empty())
            folder->setChildren(std::move(children));
    } else {
        folder->m_state = PreparedFolder::State::Abandoned;
    }
    if (m_waiting > 0)
        m_folderDone.notify_all();
}

void ReadAheadPool::drop(const std::shared_ptr<PreparedFolder>& folder) {
    std::lock_guard lock(m_mutex);
    if (folder->m_state == PreparedFolder::State::Pending) {
        folder->m_state = PreparedFolder::State::Abandoned;
        folder->m_parentFd.reset();
    }
}

void ReadAheadPool::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stack.empty()) {
            m_workReady.wait(lock);
            continue;
        }
        // Folders the walk has claimed, or no longer wants, go first: they
        // need neither memory nor descriptors.
        const std::shared_ptr<PreparedFolder>& top = m_stack.back();
        const bool claimed = top->m_state != PreparedFolder::State::Pending;
        if (claimed || top->m_session->cancelled()) {
            std::shared_ptr<PreparedFolder> folder = std::move(m_stack.back());
            m_stack.pop_back();
            if (!claimed) {
                folder->m_state = PreparedFolder::State::Abandoned;
                folder->m_parentFd.reset();
            }
            lock.unlock();
            folder.reset();
            lock.lock();
            continue;
        }
        // Past the budget, or without room for the descriptors a folder may
        // need, the threads wait for the walk to consume, looking again now
        // and then; the walk never waits for a folder no thread has begun.
        if (m_bytes.load() >= kBudget || !takeDescriptors(2)) {
            m_workReady.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        std::shared_ptr<PreparedFolder> folder = std::move(m_stack.back());
        m_stack.pop_back();
        folder->m_state = PreparedFolder::State::Running;
        run(folder, lock, 2);
        lock.unlock();
        folder.reset();
        lock.lock();
    }
}

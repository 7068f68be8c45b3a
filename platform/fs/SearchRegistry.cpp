#include "SearchRegistry.hpp"

#include "DescriptorBudget.hpp"
#include "FolderSearch.hpp"
#include "LongPath.hpp"
#include "ReadAheadPool.hpp"
#include "SearchFolder.hpp"
#include "SearchReadAhead.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <dirent.h>   // DT_DIR
#include <fcntl.h>    // openat
#include <sys/stat.h> // fstat
#include <unistd.h>   // close

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// With none of its own left to give up, the walk waits a little for a
// descriptor that the rest of the process holds for a moment (the window
// system reading a file, with as few free as a low limit leaves), rather than
// lose the folder.
template <typename Open> int openWhenFree(Open open) {
    constexpr int kAttempts = 200;
    for (int attempt = 1;; ++attempt) {
        const int fd = open();
        if (fd >= 0 || !isOutOfDescriptors(errno) || attempt == kAttempts)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Handles count from 1, so that neither 0 nor HDIR_CREATE is ever one.
HDIR handleOf(std::size_t index) {
    return static_cast<HDIR>(index + 1);
}

} // namespace

SearchRegistry& SearchRegistry::forThisThread() {
    static thread_local SearchRegistry registry;
    return registry;
}

SearchRegistry::~SearchRegistry() {
    m_openOrder.clear();
    m_searches.clear();
    m_lastClosed.reset();
}

APIRET SearchRegistry::first(std::string_view pattern, HDIR* handle, ULONG mask,
                             FILEFINDBUF4* record) {
    const std::size_t slash = pattern.rfind('/');
    const bool bare = slash == std::string_view::npos;
    const std::string_view wildcard = bare ? pattern : pattern.substr(slash + 1);
    if (wildcard != "*.*" && wildcard != "*")
        return ERROR_INVALID_PARAMETER;

    std::shared_ptr<SearchFolder> folder;
    const std::string_view path = bare ? std::string_view() : pattern.substr(0, slash);
    if (int error = findFolder(path, bare, &folder))
        return dosErrorFromErrno(error);
    if (!bare) {
        m_lastPathFolder = folder;
        m_lastPathAddress = folder.get();
        m_lastPath.assign(path);
    }

    auto search = std::make_unique<FolderSearch>(*this, std::move(folder), mask);
    if (APIRET code = search->next(record)) {
        retire(std::move(search));
        return code;
    }
    std::size_t index;
    if (m_freeHandles.empty()) {
        index = m_searches.size();
        m_searches.push_back(nullptr);
    } else {
        index = m_freeHandles.back();
        m_freeHandles.pop_back();
    }
    m_openOrder.push_back(search.get());
    m_searches[index] = std::move(search);
    *handle = handleOf(index);
    return NO_ERROR;
}

FolderSearch* SearchRegistry::lookUp(HDIR handle) {
    const std::size_t index = static_cast<std::size_t>(handle) - 1;
    if (handle == 0 || index >= m_searches.size())
        return nullptr;
    return m_searches[index].get();
}

APIRET SearchRegistry::next(HDIR handle, FILEFINDBUF4* record) {
    FolderSearch* search = lookUp(handle);
    if (!search)
        return ERROR_INVALID_HANDLE;
    return search->next(record);
}

APIRET SearchRegistry::close(HDIR handle) {
    FolderSearch* search = lookUp(handle);
    if (!search)
        return ERROR_INVALID_HANDLE;
    const std::size_t index = static_cast<std::size_t>(handle) - 1;
    auto found = std::find(m_openOrder.rbegin(), m_openOrder.rend(), search);
    m_openOrder.erase(std::next(found).base());
    m_freeHandles.push_back(index);
    retire(std::move(m_searches[index]));
    return NO_ERROR;
}

void SearchRegistry::retire(std::unique_ptr<FolderSearch> search) {
    // The folder stays at hand for the next pass over it.
    std::shared_ptr<SearchFolder> folder = search->folder();
    search.reset();
    m_lastClosed = std::move(folder);
}

bool SearchRegistry::names(const std::shared_ptr<SearchFolder>& folder,
                           std::string_view path) const {
    if (const std::string* known = lastPathOf(*folder))
        return path == *known;
    return folder->pathEquals(path);
}

const std::string* SearchRegistry::lastPathOf(const SearchFolder& folder) const {
    return &folder == m_lastPathAddress && !m_lastPathFolder.expired() ? &m_lastPath : nullptr;
}

int SearchRegistry::findFolder(std::string_view path, bool bare,
                               std::shared_ptr<SearchFolder>* folder) {
    if (m_lastClosed && !bare && m_lastClosed.use_count() == 1 && names(m_lastClosed, path)) {
        *folder = std::move(m_lastClosed);
        return 0;
    }
    m_lastClosed.reset();

    if (!bare && !m_openOrder.empty()) {
        const FolderSearch& enclosing = *m_openOrder.back();
        const std::string& name = enclosing.lastFolderName();
        if (!name.empty() && path.size() > name.size() && path.ends_with(name) &&
            path[path.size() - name.size() - 1] == '/' &&
            names(enclosing.folder(), path.substr(0, path.size() - name.size() - 1))) {
            auto child = std::make_shared<SearchFolder>(*this, enclosing.folder(), name,
                                                        enclosing.lastFolderInfo());
            // Served whole from the read-ahead, the folder needs no descriptor
            // until something below it is not.
            if (auto subfolder = enclosing.folder()->takeSubfolder(name))
                if (auto prepared = ReadAheadPool::instance().claim(subfolder)) {
                    child->servePrepared(std::move(prepared));
                    *folder = std::move(child);
                    return 0;
                }
            if (int error = ensureFd(*enclosing.folder()))
                return error;
            if (int error = openFd(*child))
                return error;
            if (!child->self().identified)
                if (int error = checkIdentity(*child))
                    return error;
            *folder = std::move(child);
            return 0;
        }
    }

    // A new walk: its share of descriptors, and the read-ahead's, as things
    // stand now. The cache keeps one descriptor of the share free for a long
    // path's pieces, unless that would leave it less than two.
    ReadAheadPool& pool = ReadAheadPool::instance();
    const DescriptorShares shares = DescriptorBudget::forNewWalk(
        m_openFds + pool.descriptorsHeld(),
        {kFewestCachedFds + 1, kCachedFds + 1, ReadAheadPool::kFewestDescriptors,
         ReadAheadPool::kMostDescriptors});
    m_cacheLimit = shares.walk <= 2 ? shares.walk : std::min(shares.walk - 1, kCachedFds);

    auto root = std::make_shared<SearchFolder>(*this, std::string(path), bare);
    if (int error = openFd(*root))
        return error;
    // Queried through its descriptor, which needs no search permission.
    EntryInfo self;
    if (int error = queryEntry(root->fd(), "", DT_DIR, &self))
        return error;
    root->setSelf(self);
    const bool readAhead = searchReadAhead() && pool.threads() > 0 &&
                           shares.readAhead >= ReadAheadPool::kFewestDescriptors;
    pool.allowDescriptors(readAhead ? shares.readAhead : 0);
    if (readAhead)
        root->setSession(std::make_shared<ReadAheadSession>());
    *folder = std::move(root);
    return 0;
}

int SearchRegistry::ensureFd(SearchFolder& folder) {
    if (folder.fd() >= 0) {
        touch(folder);
        return 0;
    }
    // Open from the nearest ancestor still open, downwards, without recursion:
    // the chain may be thousands of folders long.
    std::vector<SearchFolder*> closed;
    for (SearchFolder* at = &folder; at && at->fd() < 0; at = at->parent())
        closed.push_back(at);
    for (auto at = closed.rbegin(); at != closed.rend(); ++at) {
        SearchFolder& reopened = **at;
        if (int error = openFd(reopened))
            return error;
        if (int error = checkIdentity(reopened))
            return error;
    }
    return 0;
}

int SearchRegistry::checkIdentity(SearchFolder& folder) {
    EntryInfo self = folder.self();
    if (!self.identified) {
        // Its listing could not tell what it is: the first opening does.
        struct stat status;
        if (fstat(folder.fd(), &status) != 0)
            return errno;
        self.device = status.st_dev;
        self.inode = status.st_ino;
        self.identified = true;
        folder.setSelf(self);
        return 0;
    }
    // The folder must still be the one that was listed.
    if (!isListedEntry(folder.fd(), self)) {
        closeFd(folder);
        return ESTALE;
    }
    return 0;
}

int SearchRegistry::openFd(SearchFolder& folder) {
    SearchFolder* parent = folder.parent();
    // Room first, so that the walk never holds more than its share.
    while (m_openFds >= m_cacheLimit && closeOldest(parent))
        ;
    for (;;) {
        int fd;
        if (parent) {
            if (parent->fd() < 0)
                return EBADF;
            // A share of one descriptor: the parent's goes, and the folder is
            // opened by its path.
            if (m_openFds >= m_cacheLimit)
                return openByPath(folder);
            fd = openat(parent->fd(), folder.name().c_str(), kFolderFlags | O_NOFOLLOW);
        } else {
            const std::string& path = folder.name();
            auto open = [&] {
                if (folder.bare())
                    return openat(AT_FDCWD, ".", kFolderFlags);
                return path.empty()
                           ? openat(AT_FDCWD, "/", kFolderFlags)
                           : openLongPath(AT_FDCWD, path.c_str(), path.size(), kFolderFlags);
            };
            fd = m_openFds == 0 ? openWhenFree(open) : open();
        }
        if (fd >= 0) {
            folder.setFd(fd);
            addOpen(folder);
            return 0;
        }
        const int error = errno;
        if (!isOutOfDescriptors(error))
            return error;
        // Fewer free than the share promised: the rest of the process took
        // them. Give up cached descriptors, the parent's last.
        if (!closeOldest(parent)) {
            if (!parent)
                return error;
            return openByPath(folder);
        }
    }
}

int SearchRegistry::openByPath(SearchFolder& folder) {
    SearchFolder& parent = *folder.parent();
    const std::string path = folder.path();
    release(parent);
    const int fd = openWhenFree([&] {
        return openLongPath(AT_FDCWD, path.c_str(), path.size(), kFolderFlags | O_NOFOLLOW);
    });
    if (fd < 0)
        return errno;
    // Only the very folder that was listed: the path may lead elsewhere now.
    if (!isListedEntry(fd, folder.self())) {
        ::close(fd);
        return ESTALE;
    }
    folder.setFd(fd);
    addOpen(folder);
    return 0;
}

void SearchRegistry::closeFd(SearchFolder& folder) {
    if (folder.fd() < 0)
        return;
    removeOpen(folder);
    ::close(folder.fd());
    folder.setFd(-1);
}

void SearchRegistry::addOpen(SearchFolder& folder) {
    folder.m_olderOpen = m_newestOpen;
    folder.m_newerOpen = nullptr;
    if (m_newestOpen)
        m_newestOpen->m_newerOpen = &folder;
    else
        m_oldestOpen = &folder;
    m_newestOpen = &folder;
    ++m_openFds;
}

void SearchRegistry::removeOpen(SearchFolder& folder) {
    if (folder.m_olderOpen)
        folder.m_olderOpen->m_newerOpen = folder.m_newerOpen;
    else
        m_oldestOpen = folder.m_newerOpen;
    if (folder.m_newerOpen)
        folder.m_newerOpen->m_olderOpen = folder.m_olderOpen;
    else
        m_newestOpen = folder.m_olderOpen;
    folder.m_olderOpen = folder.m_newerOpen = nullptr;
    --m_openFds;
}

void SearchRegistry::touch(SearchFolder& folder) {
    if (m_newestOpen == &folder)
        return;
    removeOpen(folder);
    addOpen(folder);
}

bool SearchRegistry::closeOldest(const SearchFolder* keep) {
    for (SearchFolder* at = m_oldestOpen; at; at = at->m_newerOpen) {
        if (at != keep && at != m_newestOpen) {
            release(*at);
            return true;
        }
    }
    return false;
}

void SearchRegistry::release(SearchFolder& folder) {
    if (FolderSearch* reader = folder.reader())
        reader->drain();
    closeFd(folder);
}

char* SearchRegistry::takeBuffer() {
    if (m_buffers.empty())
        return new char[kBufferSize];
    char* buffer = m_buffers.back().release();
    m_buffers.pop_back();
    return buffer;
}

void SearchRegistry::giveBuffer(char* buffer) {
    // A few spare buffers serve any walk: only the passes being read hold one.
    if (m_buffers.size() < 4)
        m_buffers.emplace_back(buffer);
    else
        delete[] buffer;
}

bool SearchRegistry::reserveRecorded(std::size_t bytes) {
    if (m_recordedBytes + bytes > kRecordBudget)
        return false;
    m_recordedBytes += bytes;
    return true;
}

#include "FolderDescriptors.hpp"

#include "DescriptorBudget.hpp"
#include "LongPath.hpp"
#include "SearchFolder.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>    // openat
#include <sys/stat.h> // fstat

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

} // namespace

void FolderDescriptors::forgetGone() {
    std::erase_if(m_open, [](const Open& open) { return open.alive.expired(); });
}

std::size_t FolderDescriptors::open() {
    forgetGone();
    return m_open.size();
}

int FolderDescriptors::openRoot(SearchFolder& folder) {
    forgetGone();
    return openFd(folder);
}

int FolderDescriptors::openChild(SearchFolder& folder) {
    if (int error = ensureOpen(*folder.parent()))
        return error;
    if (int error = openFd(folder))
        return error;
    return folder.self().identified ? 0 : checkIdentity(folder);
}

int FolderDescriptors::ensureOpen(SearchFolder& folder) {
    forgetGone();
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
        if (int error = openFd(**at))
            return error;
        if (int error = checkIdentity(**at))
            return error;
    }
    return 0;
}

int FolderDescriptors::checkIdentity(SearchFolder& folder) {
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
        letGo(folder);
        return ESTALE;
    }
    return 0;
}

int FolderDescriptors::openFd(SearchFolder& folder) {
    SearchFolder* parent = folder.parent();
    // Room first, so that the walk never holds more than its share.
    while (m_open.size() >= m_limit && letGoOfOldest(parent))
        ;
    for (;;) {
        int fd;
        if (parent) {
            if (parent->fd() < 0)
                return EBADF;
            // A share of one descriptor: the parent's goes, and the folder is
            // opened by its path.
            if (m_open.size() >= m_limit)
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
            fd = m_open.empty() ? openWhenFree(open) : open();
        }
        if (fd >= 0) {
            folder.setFd(Fd(fd));
            add(folder);
            return 0;
        }
        const int error = errno;
        if (!isOutOfDescriptors(error))
            return error;
        // Fewer free than the share promised: the rest of the process took
        // them. Give up cached descriptors, the parent's last.
        if (!letGoOfOldest(parent)) {
            if (!parent)
                return error;
            return openByPath(folder);
        }
    }
}

int FolderDescriptors::openByPath(SearchFolder& folder) {
    const std::string path = folder.path();
    letGo(*folder.parent());
    Fd fd(openWhenFree([&] {
        return openLongPath(AT_FDCWD, path.c_str(), path.size(), kFolderFlags | O_NOFOLLOW);
    }));
    if (!fd)
        return errno;
    // Only the very folder that was listed: the path may lead elsewhere now.
    if (!isListedEntry(fd.get(), folder.self()))
        return ESTALE;
    folder.setFd(std::move(fd));
    add(folder);
    return 0;
}

void FolderDescriptors::add(SearchFolder& folder) {
    m_open.push_back({&folder, folder.weak_from_this()});
}

std::vector<FolderDescriptors::Open>::iterator FolderDescriptors::find(const SearchFolder& folder) {
    return std::find_if(m_open.begin(), m_open.end(),
                        [&](const Open& open) { return open.folder == &folder; });
}

void FolderDescriptors::letGo(SearchFolder& folder) {
    const auto found = find(folder);
    if (found != m_open.end())
        m_open.erase(found);
    folder.letGo();
}

void FolderDescriptors::touch(SearchFolder& folder) {
    if (!m_open.empty() && m_open.back().folder == &folder)
        return;
    const auto found = find(folder);
    if (found != m_open.end())
        std::rotate(found, found + 1, m_open.end());
}

bool FolderDescriptors::letGoOfOldest(const SearchFolder* keep) {
    for (std::size_t at = 0; at + 1 < m_open.size(); ++at) {
        SearchFolder& folder = *m_open[at].folder;
        if (&folder != keep) {
            m_open.erase(m_open.begin() + static_cast<long>(at));
            folder.letGo();
            return true;
        }
    }
    return false;
}

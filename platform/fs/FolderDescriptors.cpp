#include "FolderDescriptors.hpp"

#include "DescriptorBudget.hpp"
#include "SearchFolder.hpp"
#include "openFolder.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include <sys/stat.h> // fstat

void FolderDescriptors::forgetGone() {
    std::erase_if(m_open, [](const Open& open) { return open.alive.expired(); });
}

std::size_t FolderDescriptors::open() {
    forgetGone();
    return m_open.size();
}

int FolderDescriptors::openRoot(SearchFolder& folder) {
    forgetGone();
    return openFd(folder, false);
}

int FolderDescriptors::openChild(SearchFolder& folder) {
    if (int error = ensureOpen(*folder.parent()))
        return error;
    return openFd(folder, false);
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
    for (auto at = closed.rbegin(); at != closed.rend(); ++at)
        if (int error = openFd(**at, true))
            return error;
    return 0;
}

int FolderDescriptors::learnIdentity(SearchFolder& folder) {
    EntryInfo self = folder.self();
    if (self.identified)
        return 0;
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

int FolderDescriptors::openFd(SearchFolder& folder, bool again) {
    SearchFolder* parent = folder.parent();
    // Room first, so that the walk never holds more than its share.
    while (m_open.size() >= m_limit && letGoOfOldest(parent))
        ;
    for (;;) {
        Opened opened;
        if (parent) {
            if (parent->fd() < 0)
                return EBADF;
            opened = openListedFolder({parent->fd(), folder.name().c_str(), {}, folder.self()},
                                      again, false);
            // A share of one descriptor: the parent's goes once the folder is
            // open beside it, so that the walk's number is never free for the
            // rest of the process to take; with no number to spare, it goes
            // first and the folder is opened by its path.
            if (m_open.size() >= m_limit) {
                if (!opened.fd)
                    return isOutOfDescriptors(opened.error) ? openByPath(folder) : opened.error;
                letGo(*parent);
            }
        } else {
            opened = openStartFolder(folder.startPath(), m_open.empty());
        }
        if (opened.fd) {
            folder.setFd(std::move(opened.fd));
            add(folder);
            return parent ? learnIdentity(folder) : 0;
        }
        if (!isOutOfDescriptors(opened.error))
            return opened.error;
        // Fewer free than the share promised: the rest of the process took
        // them. Give up cached descriptors, the parent's last.
        if (!letGoOfOldest(parent)) {
            if (!parent)
                return opened.error;
            return openByPath(folder);
        }
    }
}

int FolderDescriptors::openByPath(SearchFolder& folder) {
    const std::string path = folder.path();
    letGo(*folder.parent());
    Opened opened = openListedFolder({-1, folder.name().c_str(), path, folder.self()}, true, true);
    if (!opened.fd)
        return opened.error;
    folder.setFd(std::move(opened.fd));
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

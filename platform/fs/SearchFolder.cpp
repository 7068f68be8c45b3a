#include "SearchFolder.hpp"

#include "ReadAheadPool.hpp"
#include "SearchRegistry.hpp"

#include <utility>

SearchFolder::SearchFolder(SearchRegistry& registry, std::shared_ptr<SearchFolder> parent,
                           std::string name, const EntryInfo& self)
    : m_registry(registry), m_parent(std::move(parent)), m_name(std::move(name)), m_self(self) {
    m_session = m_parent->m_session;
}

SearchFolder::SearchFolder(SearchRegistry& registry, std::string path, bool bare)
    : m_registry(registry), m_name(std::move(path)), m_bare(bare) {}

SearchFolder::~SearchFolder() {
    // Subfolders the walk did not enter need no preparing; a walk that ends
    // leaves the read-ahead nothing to do.
    for (std::size_t at = m_nextSubfolder; at < m_subfolders.size(); ++at)
        ReadAheadPool::instance().drop(m_subfolders[at]);
    if (!m_parent && m_session)
        m_session->cancel();
    clearFolders();
    m_registry.closeFd(*this);
}

void SearchFolder::setSession(std::shared_ptr<ReadAheadSession> session) {
    m_session = std::move(session);
}

std::string SearchFolder::path() const {
    if (const std::string* known = m_registry.lastPathOf(*this))
        return *known;
    if (!m_parent)
        return m_bare ? std::string(".") : m_name;
    std::string path = m_parent->path();
    path.reserve(path.size() + 1 + m_name.size());
    path.append("/").append(m_name);
    return path;
}

void SearchFolder::completeFolders() {
    m_foldersComplete = true;
    if (!m_session)
        return;
    std::vector<ReadAheadPool::Subfolder> subfolders;
    for (const auto& entry : m_folders)
        if (entry.kind == RecordedFolder::Named)
            subfolders.push_back({recordedName(entry), &entry.info});
    if (!subfolders.empty()) {
        m_subfolders = ReadAheadPool::instance().expand(m_session, path(), m_fd, false, subfolders);
        m_nextSubfolder = 0;
    }
}

void SearchFolder::servePrepared(std::shared_ptr<PreparedFolder> prepared) {
    m_prepared = std::move(prepared);
    if (m_prepared->childrenMade()) {
        m_subfolders = std::move(m_prepared->children());
    } else {
        // The read-ahead had no room for them when it listed this folder.
        std::vector<ReadAheadPool::Subfolder> subfolders;
        for (const auto& entry : m_prepared->entries())
            if (entry.kind == PreparedEntry::Named && (entry.info.attributes & FILE_DIRECTORY))
                subfolders.push_back({m_prepared->entryName(entry), &entry.info});
        m_subfolders = ReadAheadPool::instance().expand(m_session, path(), -1, false, subfolders);
    }
    m_nextSubfolder = 0;
}

std::shared_ptr<PreparedFolder> SearchFolder::takeSubfolder(std::string_view name) {
    if (m_nextSubfolder >= m_subfolders.size() || m_subfolders[m_nextSubfolder]->name() != name)
        return nullptr;
    return std::move(m_subfolders[m_nextSubfolder++]);
}

bool SearchFolder::pathEquals(std::string_view path) const {
    const SearchFolder* folder = this;
    // Compare from the end, one name per level; the names partition the path,
    // so this costs no more than reading it once.
    while (folder->m_parent) {
        const std::string& name = folder->m_name;
        if (path.size() <= name.size() || !path.ends_with(name))
            return false;
        path.remove_suffix(name.size());
        if (path.back() != '/')
            return false;
        path.remove_suffix(1);
        folder = folder->m_parent.get();
    }
    return !folder->m_bare && path == folder->m_name;
}

void SearchFolder::setDotDot(const EntryInfo& dotDot) {
    m_dotDot = dotDot;
    m_haveDotDot = true;
}

void SearchFolder::setFd(int fd) {
    m_fd = fd;
    m_listed = false;
}

void SearchFolder::clearFolders() {
    m_registry.releaseRecorded(m_recordedBytes);
    m_recordedBytes = 0;
    m_folders.clear();
    m_folders.shrink_to_fit();
    m_folderNames.clear();
    m_folderNames.shrink_to_fit();
    m_foldersComplete = false;
}

bool SearchFolder::recordFolder(RecordedFolder::Kind kind, const char* name, std::size_t length,
                                const EntryInfo& info) {
    const std::size_t bytes = sizeof(RecordedFolder) + length + 1;
    if (!m_registry.reserveRecorded(bytes))
        return false;
    m_recordedBytes += bytes;
    m_folders.push_back({info, static_cast<std::uint32_t>(m_folderNames.size()), kind});
    m_folderNames.append(name, length);
    m_folderNames.push_back('\0');
    return true;
}

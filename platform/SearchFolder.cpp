/*
 * A SearchFolder is one node of the search's folder tree. A child holds a shared pointer to its
 * parent and its own name, and a root holds its whole path. Recorded subfolders are kept as
 * records whose offsets point into one string of NUL-ended names. Their bytes are reserved from
 * the registry and given back by clearFolders, which the destructor calls before the registry
 * closes the folder's descriptor.
 */
#include "SearchFolder.hpp"

#include "SearchRegistry.hpp"

#include <utility>

SearchFolder::SearchFolder(SearchRegistry& registry, std::shared_ptr<SearchFolder> parent,
                           std::string name, const EntryInfo& self)
    : m_registry(registry), m_parent(std::move(parent)), m_name(std::move(name)), m_self(self) {}

SearchFolder::SearchFolder(SearchRegistry& registry, std::string path, bool bare)
    : m_registry(registry), m_name(std::move(path)), m_bare(bare) {}

SearchFolder::~SearchFolder() {
    clearFolders();
    m_registry.closeFd(*this);
}

// Example: a folder "c" under "b" under the root "/a", checked against "/a/b/c". Removing "c",
// "/", "b" and "/" leaves "/a", which equals the root's name. A bare root never matches.
bool SearchFolder::pathEquals(std::string_view path) const {
    const SearchFolder* folder = this;
    // Compare from the end, one name per level; the names partition the path,
    // so this costs no more than reading it once.
    while (folder->m_parent) {
        const std::string& name = folder->m_name;
        // Requiring the path to be longer than the name leaves room for the slash, so the path is
        // still not empty when back() is read.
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

// A new descriptor clears the listed flag, so the folder counts as not yet listed.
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
    // Each record costs its own size plus the name and its terminator, so a 5-letter name costs
    // sizeof(RecordedFolder) + 6. If the registry refuses the bytes, nothing is recorded and the
    // call returns false.
    const std::size_t bytes = sizeof(RecordedFolder) + length + 1;
    if (!m_registry.reserveRecorded(bytes))
        return false;
    m_recordedBytes += bytes;
    // The offset is the length of the names before the append, so it points at this name's first
    // byte.
    m_folders.push_back({info, static_cast<std::uint32_t>(m_folderNames.size()), kind});
    m_folderNames.append(name, length);
    m_folderNames.push_back('\0');
    return true;
}

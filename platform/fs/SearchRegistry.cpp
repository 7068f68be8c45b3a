/*
 * Keeps one thread's searches. first() finds the pattern's folder, opens a SearchPass on it and
 * keeps it under a handle only if its first entry came back NO_ERROR; next() and close() find the
 * pass again by handle. findFolder tries three sources in order: the folder the innermost open
 * search last delivered (openDelivered), the folder of the pass closed last when nothing else
 * holds it, or a new walk (startWalk). m_openOrder lists open passes in the order they were
 * opened, so its back is the innermost one. A closed pass gives its slot to m_freeHandles and its
 * folder to m_lastClosed.
 */
#include "SearchRegistry.hpp"

#include "DescriptorBudget.hpp"
#include "ReadAhead.hpp"
#include "SearchFolder.hpp"
#include "SearchPass.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <dirent.h> // DT_DIR

namespace {

// Handles count from 1, so that neither 0 nor HDIR_CREATE is ever one.
HDIR handleOf(std::size_t index) {
    // Index 0 gives handle 1 and index 4 gives 5; lookUp subtracts the 1 again.
    return static_cast<HDIR>(index + 1);
}

} // namespace

SearchRegistry& SearchRegistry::forThisThread() {
    // Each thread has its own registry, so handles, descriptors and the record budget are never
    // shared between threads.
    static thread_local SearchRegistry registry;
    return registry;
}

// Passes and the last closed folder go in this body, before m_descriptors and m_recordBytes, which
// are declared earlier and so are destroyed after it.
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
    // Only the two masks that match every entry are accepted, before any folder is touched.
    if (wildcard != "*.*" && wildcard != "*")
        return ERROR_INVALID_PARAMETER;

    std::shared_ptr<SearchFolder> folder;
    const std::string_view path = bare ? std::string_view() : pattern.substr(0, slash);
    if (int error = findFolder(path, bare, &folder))
        return dosErrorFromErrno(error);
    // The path is kept as it was asked, so names() can compare the next search's path as text; the
    // weak pointer tells whether the stored address still means this folder.
    if (!bare) {
        m_lastPathFolder = folder;
        m_lastPathAddress = folder.get();
        m_lastPath.assign(path);
    }
    announceSubfolders(*folder, path);

    auto search = std::make_unique<SearchPass>(m_descriptors, std::move(folder), mask);
    // A pass whose first call fails, ERROR_NO_MORE_FILES on an empty folder included, gets no
    // handle, but its folder still becomes the last closed one.
    if (APIRET code = search->next(record)) {
        retire(std::move(search));
        return code;
    }
    std::size_t index;
    // The slot freed most recently is reused first.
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

SearchPass* SearchRegistry::lookUp(HDIR handle) {
    // For handle 0 this wraps to the largest size_t. A closed slot holds null, which callers
    // report as ERROR_INVALID_HANDLE.
    const std::size_t index = static_cast<std::size_t>(handle) - 1;
    if (handle == 0 || index >= m_searches.size())
        return nullptr;
    return m_searches[index].get();
}

APIRET SearchRegistry::next(HDIR handle, FILEFINDBUF4* record) {
    SearchPass* search = lookUp(handle);
    if (!search)
        return ERROR_INVALID_HANDLE;
    return search->next(record);
}

APIRET SearchRegistry::close(HDIR handle) {
    SearchPass* search = lookUp(handle);
    if (!search)
        return ERROR_INVALID_HANDLE;
    const std::size_t index = static_cast<std::size_t>(handle) - 1;
    // The search starts from the back because the pass being closed is usually the innermost.
    // std::next(found).base() is the forward iterator to the same element.
    auto found = std::find(m_openOrder.rbegin(), m_openOrder.rend(), search);
    m_openOrder.erase(std::next(found).base());
    m_freeHandles.push_back(index);
    retire(std::move(m_searches[index]));
    return NO_ERROR;
}

void SearchRegistry::retire(std::unique_ptr<SearchPass> search) {
    // The folder stays at hand for the next pass over it.
    std::shared_ptr<SearchFolder> folder = search->folder();
    // The pass goes first, so the folder's use count falls to the one kept here, which findFolder
    // needs before it reuses the folder.
    search.reset();
    m_lastClosed = std::move(folder);
}

bool SearchRegistry::names(const std::shared_ptr<SearchFolder>& folder,
                           std::string_view path) const {
    // For the same address, still alive, the asked text alone is compared. An expired folder's
    // address may now belong to another folder, so pathEquals decides instead.
    if (folder.get() == m_lastPathAddress && !m_lastPathFolder.expired())
        return path == m_lastPath;
    return folder->pathEquals(path);
}

int SearchRegistry::findFolder(std::string_view path, bool bare,
                               std::shared_ptr<SearchFolder>* folder) {
    // Example: the innermost pass on "a/b" last delivered "c". "a/b/c" ends with "c", has a slash
    // before it, and "a/b" names the pass's folder, so it is opened through openDelivered.
    if (!bare && !m_openOrder.empty()) {
        SearchPass& enclosing = *m_openOrder.back();
        const std::string_view asked = enclosing.lastFolderRecordedName();
        if (!asked.empty() && path.size() > asked.size() && path.ends_with(asked) &&
            path[path.size() - asked.size() - 1] == '/' &&
            names(enclosing.folder(), path.substr(0, path.size() - asked.size() - 1))) {
            // A sibling done with goes first: it is not a folder the walk is in.
            m_lastClosed.reset();
            return openDelivered(enclosing, folder);
        }
    }
    // The folder is reused only when this is its sole owner (use_count 1). A bare pattern always
    // starts a walk.
    if (m_lastClosed && !bare && m_lastClosed.use_count() == 1 && names(m_lastClosed, path)) {
        *folder = std::move(m_lastClosed);
        return 0;
    }
    m_lastClosed.reset();
    return startWalk(path, bare, folder);
}

int SearchRegistry::openDelivered(SearchPass& enclosing, std::shared_ptr<SearchFolder>* folder) {
    SearchFolder& parent = *enclosing.folder();
    const std::string& name = enclosing.lastFolderName();
    const EntryInfo& listed = enclosing.lastFolderInfo();
    ReadAhead* readAhead = parent.walk().readAhead.get();
    // Counted, not entered: a folder the walk is inside already.
    if (parent.walk().entered.contains(listed)) {
        // The refused folder's read-ahead entry is dropped, so later subfolders can still be
        // taken.
        if (readAhead)
            readAhead->passOver(parent.ahead(), name);
        return ELOOP;
    }
    auto child = std::make_shared<SearchFolder>(
        enclosing.folder(), name, enclosing.lastFolderRecordedName().size(), listed, m_recordBytes);
    // Served whole from the read-ahead, the folder needs no descriptor until
    // something below it is not. One its listing could not identify is opened
    // here, to learn what it is.
    if (!readAhead || !listed.identified ||
        !readAhead->take(parent.ahead(), name, child->ahead())) {
        // On this fallback the read-ahead entry is dropped if it is still next in line. take() has
        // already moved past one it could not claim.
        if (readAhead)
            readAhead->passOver(parent.ahead(), name);
        if (int error = m_descriptors.openChild(*child))
            return error;
    }
    // A folder that enter() refuses gives ELOOP too, even after its descriptor was opened.
    if (!child->enter())
        return ELOOP;
    // Its second pass finds it as the folder last closed.
    enclosing.forgetLastFolder();
    *folder = std::move(child);
    return 0;
}

void SearchRegistry::announceSubfolders(SearchFolder& folder, std::string_view askedPath) {
    ReadAhead* readAhead = folder.walk().readAhead.get();
    // Nothing is sent when the subfolders are known already, for example when taken from the
    // read-ahead, or when there is no whole listing yet.
    if (!readAhead || folder.ahead().subfoldersKnown())
        return;
    if (const Listing* whole = folder.wholeListing())
        readAhead->announce(folder.ahead(), folder.path(askedPath), folder.self(), folder.fd(),
                            *whole);
}

int SearchRegistry::startWalk(std::string_view path, bool bare,
                              std::shared_ptr<SearchFolder>* folder) {
    // Its share of descriptors, and the read-ahead's, as things stand now.
    const DescriptorShares shares = DescriptorBudget::forNewWalk(
        m_descriptors.open(), ReadAhead::descriptorsHeld(), ReadAhead::available());
    m_descriptors.setLimit(shares.walk);
    auto walk = std::make_shared<Walk>();
    walk->readAhead = ReadAhead::forWalk(shares.readAhead);

    const SearchFolder::Kind kind = bare           ? SearchFolder::Kind::CurrentFolder
                                    : path.empty() ? SearchFolder::Kind::FileSystemRoot
                                                   : SearchFolder::Kind::Path;
    auto root =
        std::make_shared<SearchFolder>(kind, std::string(path), m_recordBytes, std::move(walk));
    if (int error = m_descriptors.openRoot(*root))
        return error;
    // Queried through its descriptor, which needs no search permission.
    EntryInfo self;
    // The root's identity is stored before enter(), so openDelivered can find the root among the
    // folders the walk is inside.
    if (int error = queryEntry(root->fd(), "", DT_DIR, &self))
        return error;
    root->setSelf(self);
    root->enter();
    *folder = std::move(root);
    return 0;
}

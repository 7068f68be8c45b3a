#pragma once

// The searches of one thread, and what they share: the folders they have open,
// the descriptors of those folders, and the budget for records of folders.
//
// A new search on a folder that the thread's innermost search has just
// delivered is opened relative to that search's folder, so no long path is
// resolved again, or served from the read-ahead's listing of it; it is asked
// for by the name the entry record held, and opened by the whole name. Such a
// folder that is the very folder of one the walk is inside is not opened
// (ELOOP), so every walk ends. A search on the folder whose search has just
// ended reuses it, its descriptor and what it recorded. A search on any other
// folder starts a walk: the walk's share of descriptors, and its read-ahead,
// are settled then.

#include "Budget.hpp"
#include "DosErrors.hpp"
#include "DosFileTypes.hpp"
#include "FolderDescriptors.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SearchFolder;
class SearchPass;

class SearchRegistry {
public:
    static SearchRegistry& forThisThread();

    SearchRegistry() = default;
    ~SearchRegistry();
    SearchRegistry(const SearchRegistry&) = delete;
    SearchRegistry& operator=(const SearchRegistry&) = delete;

    APIRET first(std::string_view pattern, HDIR* handle, ULONG mask, FILEFINDBUF4* record);
    APIRET next(HDIR handle, FILEFINDBUF4* record);
    APIRET close(HDIR handle);

private:
    int findFolder(std::string_view path, bool bare, std::shared_ptr<SearchFolder>* folder);
    // Opens the folder that `enclosing` has just delivered, unless it is one
    // the walk is inside already (ELOOP).
    int openDelivered(SearchPass& enclosing, std::shared_ptr<SearchFolder>* folder);
    // Names the folder's subfolders to its walk's read-ahead, once it has a
    // whole listing of it; `askedPath` is the path it was asked for by.
    void announceSubfolders(SearchFolder& folder, std::string_view askedPath);
    int startWalk(std::string_view path, bool bare, std::shared_ptr<SearchFolder>* folder);
    // Whether the folder is the one `path` names, as the searches asked for it.
    bool names(const std::shared_ptr<SearchFolder>& folder, std::string_view path) const;
    void retire(std::unique_ptr<SearchPass> search);
    SearchPass* lookUp(HDIR handle);

    // The memory its searches may spend on records of folders' folders,
    // which spare a folder pass the reading of its folder again; first, so
    // that it outlives every folder and search.
    static constexpr std::size_t kRecordBytes = 8 * 1024 * 1024;
    Budget m_recordBytes{kRecordBytes};
    FolderDescriptors m_descriptors;

    std::vector<std::unique_ptr<SearchPass>> m_searches;
    std::vector<std::size_t> m_freeHandles;
    std::vector<SearchPass*> m_openOrder;
    std::shared_ptr<SearchFolder> m_lastClosed;
    // The path of the folder last searched, as it was asked for: a deep walk
    // then compares texts instead of a name per level. The folder's address
    // counts only while it has not expired.
    std::weak_ptr<SearchFolder> m_lastPathFolder;
    const SearchFolder* m_lastPathAddress = nullptr;
    std::string m_lastPath;
};

#pragma once

// The searches of one thread, and what they share: the folders they have open,
// the descriptors of those folders, the listing buffers and the budget for
// recorded folder entries.
//
// A new search on a folder that the thread's innermost search has just
// delivered is opened relative to that search's folder, so no long path is
// resolved again; a search on the folder whose search has just ended reuses
// it, its descriptor and what it recorded. At most kCachedFds descriptors stay
// open, fewer when the walk's share of the free descriptors is smaller (see
// DescriptorBudget): the oldest is closed when another is needed, and opened
// again from its parent (and checked to be the same folder) when it is needed
// once more. With room for one, the parent's descriptor goes too and the
// folder is opened by its path, checked in the same way.

#include "DosFileSystem.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FolderSearch;
class SearchFolder;

class SearchRegistry {
public:
    static constexpr std::size_t kBufferSize = 32 * 1024;
    static constexpr std::size_t kCachedFds = 16;
    // Enough for a deep walk to reopen few folders, before the read-ahead
    // gets any when descriptors are short.
    static constexpr std::size_t kFewestCachedFds = 4;
    static constexpr std::size_t kRecordBudget = 8 * 1024 * 1024;

    static SearchRegistry& forThisThread();

    SearchRegistry() = default;
    virtual ~SearchRegistry();
    SearchRegistry(const SearchRegistry&) = delete;
    SearchRegistry& operator=(const SearchRegistry&) = delete;

    APIRET first(std::string_view pattern, HDIR* handle, ULONG mask, FILEFINDBUF4* record);
    APIRET next(HDIR handle, FILEFINDBUF4* record);
    APIRET close(HDIR handle);

    // Opens the folder's descriptor if it is closed (its parents' too, if need
    // be). Returns 0, or the errno of the failure.
    int ensureFd(SearchFolder& folder);
    // Closes the folder's descriptor, if it is open.
    void closeFd(SearchFolder& folder);

    char* takeBuffer();
    void giveBuffer(char* buffer);

    // The path of the folder last searched, as it was asked for, if that
    // folder is the one given: a deep walk then compares texts instead of a
    // name per level.
    const std::string* lastPathOf(const SearchFolder& folder) const;

    bool reserveRecorded(std::size_t bytes);
    void releaseRecorded(std::size_t bytes) { m_recordedBytes -= bytes; }

private:
    int findFolder(std::string_view path, bool bare, std::shared_ptr<SearchFolder>* folder);
    bool names(const std::shared_ptr<SearchFolder>& folder, std::string_view path) const;
    int openFd(SearchFolder& folder);
    // Lets go of the parent's descriptor and opens the folder by its path.
    int openByPath(SearchFolder& folder);
    // Closes the folder's descriptor once its reader has what it needs.
    void release(SearchFolder& folder);
    void addOpen(SearchFolder& folder);
    void removeOpen(SearchFolder& folder);
    void touch(SearchFolder& folder);
    bool closeOldest(const SearchFolder* keep);
    void retire(std::unique_ptr<FolderSearch> search);
    FolderSearch* lookUp(HDIR handle);
    // Checks that the folder's open descriptor is the folder that was listed,
    // or, if its listing could not identify it, learns what it is. Returns 0,
    // or the errno of the failure (ESTALE: another folder, whose descriptor
    // is closed).
    int checkIdentity(SearchFolder& folder);

    std::vector<std::unique_ptr<char[]>> m_buffers;
    std::vector<std::unique_ptr<FolderSearch>> m_searches;
    std::vector<std::size_t> m_freeHandles;
    std::vector<FolderSearch*> m_openOrder;
    std::shared_ptr<SearchFolder> m_lastClosed;
    // The folder whose path m_lastPath is: its address counts only while it
    // has not expired.
    std::weak_ptr<SearchFolder> m_lastPathFolder;
    const SearchFolder* m_lastPathAddress = nullptr;
    std::string m_lastPath;
    SearchFolder* m_oldestOpen = nullptr;
    SearchFolder* m_newestOpen = nullptr;
    std::size_t m_openFds = 0;
    // The descriptors the walk may keep, its share of those free.
    std::size_t m_cacheLimit = kCachedFds;
    std::size_t m_recordedBytes = 0;
};

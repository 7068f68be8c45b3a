#pragma once

// One folder as the thread's searches know it, shared by the searches on it
// and by the folders opened below it.
//
// A folder opened below another keeps only its own name: its path is its
// parent's, "/" and the name, so a deep chain costs no more than its names.
// Its "." is what the parent's listing said of it, and its ".." the parent's
// own "."; only a folder opened by its path queries both itself. The open file
// descriptor may be closed at any time it is not being read and opened again
// from the parent's (see SearchRegistry).

#include "EntryInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FolderSearch;
class PreparedFolder;
class ReadAheadSession;
class SearchRegistry;

// A folder entry seen by a pass that did not deliver it, kept for the folder
// pass that follows so that it need not read the folder again.
struct RecordedFolder {
    enum Kind : std::uint8_t { Named, Dot, DotDot };
    EntryInfo info;
    std::uint32_t nameOffset;
    Kind kind;
};

class SearchFolder {
public:
    // A folder below `parent`, listed there as `name` with `self`.
    SearchFolder(SearchRegistry& registry, std::shared_ptr<SearchFolder> parent, std::string name,
                 const EntryInfo& self);
    // A folder named by its path, as a pattern gave it; `bare` when the pattern
    // had no folder part at all (the current folder).
    SearchFolder(SearchRegistry& registry, std::string path, bool bare);
    virtual ~SearchFolder();

    SearchFolder(const SearchFolder&) = delete;
    SearchFolder& operator=(const SearchFolder&) = delete;

    // Whether `path` names this folder the way its searches were asked for it.
    bool pathEquals(std::string_view path) const;

    SearchFolder* parent() const { return m_parent.get(); }
    const std::shared_ptr<SearchFolder>& parentPointer() const { return m_parent; }
    const std::string& name() const { return m_name; }
    bool bare() const { return m_bare; }

    const EntryInfo& self() const { return m_self; }
    void setSelf(const EntryInfo& self) { m_self = self; }
    // The folder's "..": the parent's "." where there is a parent.
    bool knowsDotDot() const { return m_parent || m_haveDotDot; }
    const EntryInfo& dotDot() const { return m_parent ? m_parent->m_self : m_dotDot; }
    void setDotDot(const EntryInfo& dotDot);

    // The open descriptor, -1 while closed; only SearchRegistry opens and closes it.
    int fd() const { return m_fd; }
    void setFd(int fd);
    // Whether the descriptor's position has moved from the start of the listing.
    bool listed() const { return m_listed; }
    void setListed() { m_listed = true; }
    // The search reading the descriptor's listing, if any: it must drain the
    // listing before the descriptor may close.
    FolderSearch* reader() const { return m_reader; }
    void pin(FolderSearch* reader) { m_reader = reader; }
    void unpin() { m_reader = nullptr; }

    // The recorded folder entries, in the order of the listing.
    bool foldersComplete() const { return m_foldersComplete; }
    const std::vector<RecordedFolder>& folders() const { return m_folders; }
    const char* recordedName(const RecordedFolder& entry) const {
        return m_folderNames.data() + entry.nameOffset;
    }
    // Starts a recording afresh; false if it may not be kept (out of budget).
    void clearFolders();
    bool recordFolder(RecordedFolder::Kind kind, const char* name, std::size_t length,
                      const EntryInfo& info);
    // Marks the record whole, and hands its subfolders to the read-ahead.
    void completeFolders();

    // The read-ahead of the walk this folder belongs to, if it has one.
    const std::shared_ptr<ReadAheadSession>& session() const { return m_session; }
    void setSession(std::shared_ptr<ReadAheadSession> session);
    // The whole listing, prepared by the read-ahead, if the folder is served
    // from it.
    const PreparedFolder* prepared() const { return m_prepared.get(); }
    void servePrepared(std::shared_ptr<PreparedFolder> prepared);
    // The read-ahead's folder for the subfolder the walk enters next, if it
    // is the one named.
    std::shared_ptr<PreparedFolder> takeSubfolder(std::string_view name);

    // The path as the searches were asked for it.
    std::string path() const;

    // Links of the registry's list of open descriptors, oldest first.
    SearchFolder* m_olderOpen = nullptr;
    SearchFolder* m_newerOpen = nullptr;

private:
    SearchRegistry& m_registry;
    std::shared_ptr<SearchFolder> m_parent;
    std::string m_name;
    bool m_bare = false;
    EntryInfo m_self;
    EntryInfo m_dotDot;
    bool m_haveDotDot = false;
    int m_fd = -1;
    bool m_listed = false;
    FolderSearch* m_reader = nullptr;
    std::vector<RecordedFolder> m_folders;
    std::string m_folderNames;
    std::size_t m_recordedBytes = 0;
    bool m_foldersComplete = false;
    std::shared_ptr<ReadAheadSession> m_session;
    std::shared_ptr<PreparedFolder> m_prepared;
    std::vector<std::shared_ptr<PreparedFolder>> m_subfolders;
    std::size_t m_nextSubfolder = 0;
};

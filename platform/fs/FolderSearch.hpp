#pragma once

// One open search: a pass over one folder's entries that match a mask, one
// entry per call.
//
// A pass reads the folder's listing from its descriptor; or, for a folder pass
// that follows a pass which recorded the folder's folder entries, replays that
// record without reading the folder again; or takes the whole listing that the
// read-ahead prepared. A pass that skips folders records them as it goes, with
// what it learnt of each, within the registry's budget. A pass reading from a
// descriptor that must close reads the rest of its listing into memory first
// (drain), so the descriptors stay few however deep searches nest.

#include "DosFileSystem.hpp"
#include "EntryInfo.hpp"
#include "SearchFolder.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class SearchRegistry;

// Whether an entry with these attributes matches the mask, looking only at the
// attribute bits named in `considered`.
bool matchesMask(ULONG mask, ULONG attributes, ULONG considered = 0x37);

class FolderSearch {
public:
    FolderSearch(SearchRegistry& registry, std::shared_ptr<SearchFolder> folder, ULONG mask);
    virtual ~FolderSearch();

    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // Delivers the next matching entry into the record: NO_ERROR,
    // ERROR_NO_MORE_FILES, or the failure; after the end it keeps giving the
    // same code.
    APIRET next(FILEFINDBUF4* record);

    const std::shared_ptr<SearchFolder>& folder() const { return m_folder; }

    // The folder entry last delivered ("." and ".." aside), for a search opened
    // on it next: empty when the last entry was no such folder.
    const std::string& lastFolderName() const { return m_lastFolderName; }
    const EntryInfo& lastFolderInfo() const { return m_lastFolderInfo; }

    // Reads the rest of the listing into memory and lets go of the folder's
    // descriptor; what later calls deliver is unchanged.
    void drain();

private:
    struct Found {
        const char* name;
        std::size_t length;
        EntryInfo info;
        bool isDot;
    };

    APIRET nextReplayed(FILEFINDBUF4* record);
    APIRET nextPrepared(FILEFINDBUF4* record);
    APIRET nextStreamed(FILEFINDBUF4* record);
    APIRET nextDrained(FILEFINDBUF4* record);
    APIRET startStream();
    APIRET readMatching(Found* found);
    APIRET failStream(int error);
    void stopStreaming();
    APIRET end(APIRET code);
    void stopRecording();
    void deliver(const char* name, std::size_t length, const EntryInfo& info, bool isDot,
                 FILEFINDBUF4* record);

    SearchRegistry& m_registry;
    std::shared_ptr<SearchFolder> m_folder;
    ULONG m_mask;
    APIRET m_ended = NO_ERROR;
    bool m_prepared = false;
    bool m_replay = false;
    std::size_t m_replayIndex = 0;
    bool m_started = false;
    bool m_streaming = false;
    bool m_recording = false;
    char* m_buffer = nullptr;
    std::size_t m_bufferPosition = 0;
    std::size_t m_bufferLength = 0;
    bool m_endOfListing = false;
    bool m_drained = false;
    std::vector<RecordedFolder> m_drainedEntries;
    std::string m_drainedNames;
    std::size_t m_drainedIndex = 0;
    APIRET m_drainedEnd = ERROR_NO_MORE_FILES;
    std::string m_lastFolderName;
    EntryInfo m_lastFolderInfo;
};

#pragma once

// One open search: a pass over one folder's entries that match a mask, one
// entry per call.
//
// A pass serves a listing of its folder with a cursor (see SearchFolder): the
// read-ahead's whole listing, the record of its folder entries for a folder
// pass, or the batches read from the descriptor now. A pass that skips
// folders and reads from the descriptor records them as it goes, within the
// thread's budget, for the folder pass that follows.

#include "DosErrors.hpp"
#include "DosFileTypes.hpp"
#include "EntryInfo.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class FolderDescriptors;
class Listing;
class SearchFolder;

class FolderSearch {
public:
    FolderSearch(FolderDescriptors& descriptors, std::shared_ptr<SearchFolder> folder, ULONG mask);
    ~FolderSearch();

    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    // Delivers the next matching entry into the record: NO_ERROR,
    // ERROR_NO_MORE_FILES, or the failure; after the end it keeps giving the
    // same code.
    APIRET next(FILEFINDBUF4* record);

    const std::shared_ptr<SearchFolder>& folder() const { return m_folder; }

    // The folder entry last delivered ("." and ".." aside), for a search opened
    // on it next: its whole name, empty when the last entry was no such folder
    // or a folder was opened on it already, and the part of it the record
    // held, by which the search asks for it.
    const std::string& lastFolderName() const { return m_lastFolderName; }
    std::string_view lastFolderRecordedName() const {
        return std::string_view(m_lastFolderName).substr(0, m_lastFolderRecorded);
    }
    const EntryInfo& lastFolderInfo() const { return m_lastFolderInfo; }
    void forgetLastFolder() { m_lastFolderName.clear(); }

private:
    APIRET start();
    APIRET end(APIRET code);

    FolderDescriptors& m_descriptors;
    std::shared_ptr<SearchFolder> m_folder;
    ULONG m_mask;
    const Listing* m_listing = nullptr;
    std::size_t m_cursor = 0;
    // Whether it reads the folder's descriptor, and records its folders.
    bool m_reading = false;
    bool m_recording = false;
    APIRET m_ended = NO_ERROR;
    std::string m_lastFolderName;
    std::size_t m_lastFolderRecorded = 0;
    EntryInfo m_lastFolderInfo;
};

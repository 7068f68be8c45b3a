#pragma once

// One open search: a pass over one folder's entries that match a mask, one
// entry per call.
//
// A pass serves a listing of its folder with a cursor (see SearchFolder): the
// read-ahead's whole listing, the record of its folder entries for a folder
// pass, or the batches read from the descriptor now. A pass that skips
// folders and reads from the descriptor records them as it goes, within the
// thread's budget, for the folder pass that follows. Which of these it does
// is its one state, settled by the first call.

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

class SearchPass {
public:
    SearchPass(FolderDescriptors& descriptors, std::shared_ptr<SearchFolder> folder, ULONG mask);
    ~SearchPass();

    SearchPass(const SearchPass&) = delete;
    SearchPass& operator=(const SearchPass&) = delete;

    // Delivers the next matching entry into `entry`: NO_ERROR,
    // ERROR_NO_MORE_FILES, or the failure; after the end it keeps giving the
    // same code.
    APIRET next(FILEFINDBUF4* entry);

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
    // Where the pass is, and where its entries come from.
    enum class State {
        NotStarted,
        // Served from a whole listing: the read-ahead's, or the folder's
        // record of its folder entries.
        FromReadAhead,
        FromRecord,
        // Reading batches from the folder's descriptor; and reading them
        // while it records their folder entries in the folder's record.
        Reading,
        ReadingAndRecording,
        // Giving its end code.
        Ended,
    };

    // From NotStarted to the state of the folder's source for this pass:
    // NO_ERROR, or the failure that ends it.
    APIRET start();
    // To Ended, giving `code` from then on.
    APIRET end(APIRET code);
    // While reading, stops it, and ends the record: whole only if the
    // listing came to its proper end.
    void stopReading(bool wholeRecord);

    FolderDescriptors& m_descriptors;
    std::shared_ptr<SearchFolder> m_folder;
    ULONG m_mask;
    State m_state = State::NotStarted;
    // The listing served, in every state between NotStarted and Ended, and
    // the code given once Ended.
    const Listing* m_listing = nullptr;
    APIRET m_endCode = NO_ERROR;
    std::size_t m_cursor = 0;
    std::string m_lastFolderName;
    std::size_t m_lastFolderRecorded = 0;
    EntryInfo m_lastFolderInfo;
};

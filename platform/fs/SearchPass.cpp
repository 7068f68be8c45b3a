/*
 * Delivers one folder's entries to a search, one FILEFINDBUF4 per next() call, filtered by the
 * attribute mask. The first call picks the source: the read-ahead's listing; else a complete
 * folder record, for a pass that demands folders; else a reading from the descriptor, which also
 * records the folders when the pass skips them. end() stops any reading, closes the record and
 * fixes the code that later calls return.
 */
#include "SearchPass.hpp"

#include "FolderDescriptors.hpp"
#include "Listing.hpp"
#include "SearchFolder.hpp"

#include <cstring>
#include <new>
#include <utility>

namespace {

bool skipsFolders(ULONG mask) {
    // A pass that neither admits nor demands folders records them for a later folder pass.
    return (mask & FILE_DIRECTORY) == 0 && (mask & MUST_HAVE_DIRECTORY) == 0;
}

bool isUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// How much of a name the entry record holds: all of it up to 255 bytes (NTFS,
// exFAT and FUSE list longer ones); else its first 255 bytes, less the bytes
// of a UTF-8 character that the cut would split.
std::size_t recordedLength(std::string_view name) {
    constexpr std::size_t kMost = CCHMAXPATHCOMP - 1;
    if (name.size() <= kMost)
        return name.size();
    std::size_t cut = kMost;
    // At most three continuation bytes follow a UTF-8 lead byte. With a three-byte character at
    // bytes 254 to 256, the cut moves back from 255 to 254 and 254 bytes are kept. If byte 255 is
    // no continuation byte, all 255 are kept.
    for (int back = 0; back < 3 && isUtf8Continuation(name[cut]); ++back)
        --cut;
    const bool startsCharacter = (static_cast<unsigned char>(name[cut]) & 0xC0) == 0xC0;
    return cut < kMost && startsCharacter ? cut : kMost;
}

} // namespace

SearchPass::SearchPass(FolderDescriptors& descriptors, std::shared_ptr<SearchFolder> folder,
                       ULONG mask)
    : m_descriptors(descriptors), m_folder(std::move(folder)), m_mask(mask) {}

SearchPass::~SearchPass() {
    // Any reading still going is stopped without marking its record whole.
    stopReading(false);
}

APIRET SearchPass::start() {
    if (const Listing* prepared = m_folder->ahead().prepared()) {
        m_state = State::FromReadAhead;
        m_listing = prepared;
        return NO_ERROR;
    }
    FolderRecord& folders = m_folder->record();
    // The record holds folder entries only, so only a pass that demands folders can use it.
    if ((m_mask & MUST_HAVE_DIRECTORY) && folders.complete()) {
        m_state = State::FromRecord;
        m_listing = &folders.listing();
        return NO_ERROR;
    }
    const bool record = skipsFolders(m_mask) && !folders.complete();
    // A failure here leaves the state NotStarted, so end() has nothing to stop.
    if (int error = m_descriptors.ensureOpen(*m_folder))
        return dosErrorFromErrno(error);
    // Reading from here on, so that a failure to start stops it again.
    m_state = State::Reading;
    if (int error = m_folder->startReading(m_mask, record))
        return dosErrorFromErrno(error);
    if (record) {
        // The record is started only once the reading has, so a failed start leaves none open.
        folders.start();
        m_state = State::ReadingAndRecording;
    }
    m_listing = &m_folder->batch();
    return NO_ERROR;
}

void SearchPass::stopReading(bool wholeRecord) {
    switch (m_state) {
    case State::ReadingAndRecording:
        // The record is whole only when the pass reached the listing's end with every folder
        // added.
        m_folder->record().end(wholeRecord);
        [[fallthrough]];
    case State::Reading:
        m_folder->stopReading();
        break;
    default:
        break;
    }
}

APIRET SearchPass::end(APIRET code) {
    stopReading(code == ERROR_NO_MORE_FILES);
    m_state = State::Ended;
    m_listing = nullptr;
    m_endCode = code;
    // No folder is remembered once the pass has ended.
    m_lastFolderName.clear();
    return code;
}

APIRET SearchPass::next(FILEFINDBUF4* entry) {
    // Every later call repeats the code that ended the pass.
    if (m_state == State::Ended)
        return m_endCode;
    try {
        if (m_state == State::NotStarted)
            if (APIRET code = start())
                return end(code);
        for (;;) {
            if (m_cursor == m_listing->entries().size()) {
                // A whole listing is finished; a reading's batch may only
                // have been consumed.
                if (m_listing->finished())
                    return end(m_listing->end());
                // The batch is refilled in place, so m_listing still points at it.
                m_folder->readMore();
                m_cursor = 0;
                continue;
            }
            const Listing::Entry& listed = m_listing->entries()[m_cursor++];
            const EntryInfo& info = m_folder->infoOf(listed);
            const std::string_view name = m_listing->name(listed);
            // A record out of budget is dropped; the reading goes on.
            if (m_state == State::ReadingAndRecording && m_listing->isFolder(listed) &&
                !m_folder->record().add(listed.kind, name, info))
                m_state = State::Reading;
            // "." and ".." borrow another entry's record, which may carry that
            // name's hidden bit.
            const bool isDot = listed.kind != Listing::Named;
            const ULONG attributes = isDot ? info.attributes & ~FILE_HIDDEN : info.attributes;
            if (!matchesMask(m_mask, attributes))
                continue;
            entry->oNextEntryOffset = 0;
            entry->cbFile = info.size;
            entry->cbFileAlloc = info.allocated;
            entry->attrFile = attributes;
            entry->cbList = info.cbList;
            // cchName is a single byte, so at most 255 bytes are copied.
            const std::size_t recorded = recordedLength(name);
            entry->cchName = static_cast<unsigned char>(recorded);
            std::memcpy(entry->achName, name.data(), recorded);
            entry->achName[recorded] = '\0';
            // A real folder just delivered is remembered by its whole name beside the recorded
            // length, since a name cut short cannot open it. Any other entry clears it.
            if (!isDot && (info.attributes & FILE_DIRECTORY)) {
                m_lastFolderName.assign(name);
                m_lastFolderRecorded = recorded;
                m_lastFolderInfo = info;
            } else {
                m_lastFolderName.clear();
            }
            return NO_ERROR;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory ends the pass, stopping its reading without a whole record.
        return end(ERROR_NOT_ENOUGH_MEMORY);
    }
}

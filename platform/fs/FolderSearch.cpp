/*
 * Delivers one folder's matching entries, one per next() call, into FILEFINDBUF4 records. On the
 * first call, start() picks the source: a prepared listing, a complete folder record for a pass
 * that demands folders, or else the folder read from its descriptor, recording folder entries when
 * the mask lets no folder match. end() keeps the record only on ERROR_NO_MORE_FILES and stops any
 * reading; the destructor does both for a search dropped midway.
 */
#include "FolderSearch.hpp"

#include "FolderDescriptors.hpp"
#include "Listing.hpp"
#include "SearchFolder.hpp"

#include <cstring>
#include <new>
#include <utility>

namespace {

bool skipsFolders(ULONG mask) {
    // A mask that neither allows nor requires folders never matches one, so such a pass can record
    // them for the folder pass that follows.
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
    // name[cut] is the first byte left out; stepping back over at most three continuation bytes
    // reaches the lead byte of a character the cut splits.
    for (int back = 0; back < 3 && isUtf8Continuation(name[cut]); ++back)
        --cut;
    const bool startsCharacter = (static_cast<unsigned char>(name[cut]) & 0xC0) == 0xC0;
    // For a 4-byte character at bytes 253 to 256, name[255] and name[254] are continuations, so
    // cut stops at 253, a lead byte, and 253 bytes are kept. When name[255] begins a character,
    // cut stays 255. When no lead byte is found, the plain 255-byte cut stands.
    return cut < kMost && startsCharacter ? cut : kMost;
}

} // namespace

FolderSearch::FolderSearch(FolderDescriptors& descriptors, std::shared_ptr<SearchFolder> folder,
                           ULONG mask)
    : m_descriptors(descriptors), m_folder(std::move(folder)), m_mask(mask) {}

FolderSearch::~FolderSearch() {
    if (m_recording)
        m_folder->record().end(false);
    if (m_reading)
        m_folder->stopReading();
}

APIRET FolderSearch::start() {
    if (const Listing* prepared = m_folder->ahead().prepared()) {
        m_listing = prepared;
        return NO_ERROR;
    }
    FolderRecord& folders = m_folder->record();
    // A complete record from an earlier pass that skipped folders serves this pass without reading
    // the folder again.
    if ((m_mask & MUST_HAVE_DIRECTORY) && folders.complete()) {
        m_listing = &folders.listing();
        return NO_ERROR;
    }
    const bool record = skipsFolders(m_mask) && !folders.complete();
    if (int error = m_descriptors.ensureOpen(*m_folder))
        return dosErrorFromErrno(error);
    // Set before startReading, so that end() and the destructor stop the reading even when
    // starting it fails.
    m_reading = true;
    if (int error = m_folder->startReading(m_mask, record))
        return dosErrorFromErrno(error);
    if (record) {
        folders.start();
        m_recording = true;
    }
    m_listing = &m_folder->batch();
    return NO_ERROR;
}

APIRET FolderSearch::end(APIRET code) {
    m_ended = code;
    m_lastFolderName.clear();
    if (m_recording) {
        m_recording = false;
        m_folder->record().end(code == ERROR_NO_MORE_FILES);
    }
    if (m_reading) {
        m_reading = false;
        m_folder->stopReading();
    }
    return code;
}

APIRET FolderSearch::next(FILEFINDBUF4* record) {
    // Once ended, each later call gives the ending code again without touching the folder.
    if (m_ended != NO_ERROR)
        return m_ended;
    try {
        if (!m_listing)
            if (APIRET code = start())
                return end(code);
        for (;;) {
            if (m_cursor == m_listing->entries().size()) {
                // A finished listing ends the search with its own end code. Otherwise the consumed
                // batch is replaced by the next one read, from index 0.
                if (m_listing->finished())
                    return end(m_listing->end());
                m_folder->readMore();
                m_cursor = 0;
                continue;
            }
            const Listing::Entry& entry = m_listing->entries()[m_cursor++];
            const EntryInfo& info = m_folder->infoOf(entry);
            const std::string_view name = m_listing->name(entry);
            // Recording sees every folder entry, whether it matches or not; once the budget
            // refuses one, the record is dropped and this pass records no more.
            if (m_recording && m_listing->isFolder(entry) &&
                !m_folder->record().add(entry.kind, name, info))
                m_recording = false;
            // "." and ".." borrow another entry's record, which may carry that
            // name's hidden bit.
            const bool isDot = entry.kind != Listing::Named;
            const ULONG attributes = isDot ? info.attributes & ~FILE_HIDDEN : info.attributes;
            if (!matchesMask(m_mask, attributes))
                continue;
            // Each call fills a single record, so it has no next entry.
            record->oNextEntryOffset = 0;
            record->cbFile = info.size;
            record->cbFileAlloc = info.allocated;
            record->attrFile = attributes;
            record->cbList = info.cbList;
            // A 300-byte name gives 255, which still fits cchName's one byte, with room for the
            // zero byte after it.
            const std::size_t recorded = recordedLength(name);
            record->cchName = static_cast<unsigned char>(recorded);
            std::memcpy(record->achName, name.data(), recorded);
            record->achName[recorded] = '\0';
            // Only a named folder entry is remembered, with its name, its recorded length and its
            // info; "." and "..", like files, clear it.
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
        // Any allocation failure ends the search, stopping its recording and reading.
        return end(ERROR_NOT_ENOUGH_MEMORY);
    }
}

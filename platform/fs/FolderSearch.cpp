#include "FolderSearch.hpp"

#include "FolderListing.hpp"
#include "ReadAheadPool.hpp"
#include "SearchRegistry.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h> // DT_DIR, DT_UNKNOWN
#include <unistd.h> // lseek

namespace {

constexpr ULONG kAttributeBits =
    FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

bool skipsFolders(ULONG mask) {
    return (mask & FILE_DIRECTORY) == 0 && (mask & MUST_HAVE_DIRECTORY) == 0;
}

} // namespace

bool matchesMask(ULONG mask, ULONG attributes, ULONG considered) {
    const ULONG mayHave = mask & kAttributeBits & considered;
    const ULONG mustHave = (mask >> 8) & kAttributeBits & considered;
    attributes &= kAttributeBits & considered;
    return (attributes & ~mayHave) == 0 && (attributes & mustHave) == mustHave;
}

FolderSearch::FolderSearch(SearchRegistry& registry, std::shared_ptr<SearchFolder> folder,
                           ULONG mask)
    : m_registry(registry), m_folder(std::move(folder)), m_mask(mask) {
    m_prepared = m_folder->prepared() != nullptr;
    m_replay = !m_prepared && (mask & MUST_HAVE_DIRECTORY) != 0 && m_folder->foldersComplete();
}

FolderSearch::~FolderSearch() {
    if (m_recording)
        stopRecording();
    stopStreaming();
}

APIRET FolderSearch::next(FILEFINDBUF4* record) {
    if (m_ended != NO_ERROR)
        return m_ended;
    if (m_prepared)
        return nextPrepared(record);
    return m_replay ? nextReplayed(record) : nextStreamed(record);
}

APIRET FolderSearch::end(APIRET code) {
    m_ended = code;
    m_lastFolderName.clear();
    stopStreaming();
    return code;
}

void FolderSearch::stopRecording() {
    m_recording = false;
    m_folder->clearFolders();
}

void FolderSearch::deliver(const char* name, std::size_t length, const EntryInfo& info, bool isDot,
                           FILEFINDBUF4* record) {
    record->oNextEntryOffset = 0;
    record->cbFile = info.size;
    record->cbFileAlloc = info.allocated;
    // "." and ".." borrow another entry's record, which may carry that name's
    // hidden bit.
    record->attrFile = isDot ? info.attributes & ~FILE_HIDDEN : info.attributes;
    record->cbList = info.cbList;
    record->cchName = static_cast<unsigned char>(length);
    std::memcpy(record->achName, name, length);
    record->achName[length] = '\0';
    if (!isDot && (info.attributes & FILE_DIRECTORY)) {
        m_lastFolderName.assign(name, length);
        m_lastFolderInfo = info;
    } else {
        m_lastFolderName.clear();
    }
}

APIRET FolderSearch::nextReplayed(FILEFINDBUF4* record) {
    const auto& folders = m_folder->folders();
    while (m_replayIndex < folders.size()) {
        const RecordedFolder& entry = folders[m_replayIndex++];
        const char* name = m_folder->recordedName(entry);
        const EntryInfo& info = entry.kind == RecordedFolder::Dot      ? m_folder->self()
                                : entry.kind == RecordedFolder::DotDot ? m_folder->dotDot()
                                                                       : entry.info;
        const bool isDot = entry.kind != RecordedFolder::Named;
        if (matchesMask(m_mask, isDot ? info.attributes & ~FILE_HIDDEN : info.attributes)) {
            deliver(name, std::strlen(name), info, isDot, record);
            return NO_ERROR;
        }
    }
    return end(ERROR_NO_MORE_FILES);
}

APIRET FolderSearch::nextPrepared(FILEFINDBUF4* record) {
    const PreparedFolder& prepared = *m_folder->prepared();
    const auto& entries = prepared.entries();
    while (m_replayIndex < entries.size()) {
        const PreparedEntry& entry = entries[m_replayIndex++];
        const bool isDot = entry.kind != PreparedEntry::Named;
        const EntryInfo& info = entry.kind == PreparedEntry::Dot      ? m_folder->self()
                                : entry.kind == PreparedEntry::DotDot ? m_folder->dotDot()
                                                                      : entry.info;
        if (matchesMask(m_mask, isDot ? info.attributes & ~FILE_HIDDEN : info.attributes)) {
            const char* name = prepared.entryName(entry);
            deliver(name, std::strlen(name), info, isDot, record);
            return NO_ERROR;
        }
    }
    return end(ERROR_NO_MORE_FILES);
}

APIRET FolderSearch::startStream() {
    if (int error = m_registry.ensureFd(*m_folder))
        return dosErrorFromErrno(error);
    if (m_folder->listed() && lseek(m_folder->fd(), 0, SEEK_SET) != 0)
        return dosErrorFromErrno(errno);
    m_folder->setListed();
    m_folder->pin(this);
    m_streaming = true;
    m_buffer = m_registry.takeBuffer();
    if (skipsFolders(m_mask) && !m_folder->foldersComplete()) {
        m_folder->clearFolders();
        m_recording = true;
    }
    return NO_ERROR;
}

APIRET FolderSearch::nextStreamed(FILEFINDBUF4* record) {
    if (m_drained)
        return nextDrained(record);
    if (!m_streaming && !m_started) {
        m_started = true;
        if (APIRET code = startStream())
            return end(code);
    }
    Found found;
    if (APIRET code = readMatching(&found))
        return end(code);
    deliver(found.name, found.length, found.info, found.isDot, record);
    return NO_ERROR;
}

APIRET FolderSearch::nextDrained(FILEFINDBUF4* record) {
    if (m_drainedIndex >= m_drainedEntries.size())
        return end(m_drainedEnd);
    const RecordedFolder& entry = m_drainedEntries[m_drainedIndex++];
    const char* name = m_drainedNames.data() + entry.nameOffset;
    deliver(name, std::strlen(name), entry.info, entry.kind != RecordedFolder::Named, record);
    return NO_ERROR;
}

void FolderSearch::drain() {
    // The rest of the listing, read now so that the folder's descriptor may
    // be closed; the entries and the end come out later just as they would
    // have.
    Found found;
    for (;;) {
        APIRET code = readMatching(&found);
        if (code != NO_ERROR) {
            m_drainedEnd = code;
            break;
        }
        m_drainedEntries.push_back({found.info, static_cast<std::uint32_t>(m_drainedNames.size()),
                                    found.isDot ? RecordedFolder::Dot : RecordedFolder::Named});
        m_drainedNames.append(found.name, found.length);
        m_drainedNames.push_back('\0');
    }
    m_drained = true;
    stopStreaming();
}

void FolderSearch::stopStreaming() {
    if (m_streaming) {
        m_folder->unpin();
        m_streaming = false;
    }
    if (m_buffer) {
        m_registry.giveBuffer(m_buffer);
        m_buffer = nullptr;
    }
}

APIRET FolderSearch::failStream(int error) {
    if (m_recording)
        stopRecording();
    return dosErrorFromErrno(error);
}

APIRET FolderSearch::readMatching(Found* found) {
    const int fd = m_folder->fd();
    for (;;) {
        if (m_bufferPosition >= m_bufferLength) {
            if (m_endOfListing) {
                if (m_recording) {
                    m_folder->completeFolders();
                    m_recording = false;
                }
                return ERROR_NO_MORE_FILES;
            }
            long length = readFolderListing(fd, m_buffer, SearchRegistry::kBufferSize);
            if (length < 0)
                return failStream(errno);
            m_bufferPosition = 0;
            m_bufferLength = static_cast<std::size_t>(length);
            m_endOfListing = length == 0;
            continue;
        }

        const auto* dirent = reinterpret_cast<const KernelDirent*>(m_buffer + m_bufferPosition);
        m_bufferPosition += dirent->length;
        const char* name = dirent->name;
        const std::size_t nameLength = std::strlen(name);
        if (nameLength >= CCHMAXPATHCOMP)
            return failStream(ENAMETOOLONG);

        if (isDotOrDotDot(name)) {
            const bool dot = name[1] == '\0';
            if (!dot && !m_folder->knowsDotDot()) {
                EntryInfo dotDot;
                if (int error = queryEntry(fd, "..", DT_DIR, &dotDot))
                    return failStream(error);
                m_folder->setDotDot(dotDot);
            }
            const EntryInfo& info = dot ? m_folder->self() : m_folder->dotDot();
            if (m_recording &&
                !m_folder->recordFolder(dot ? RecordedFolder::Dot : RecordedFolder::DotDot, name,
                                        nameLength, info))
                stopRecording();
            if (matchesMask(m_mask, info.attributes & ~FILE_HIDDEN)) {
                *found = {name, nameLength, info, true};
                return NO_ERROR;
            }
            continue;
        }

        // The listing's type spares a query for entries this pass skips, unless
        // the file system does not tell it.
        const bool typeKnown = dirent->type != DT_UNKNOWN;
        const bool listedAsFolder = dirent->type == DT_DIR;
        if (typeKnown) {
            const ULONG known =
                (listedAsFolder ? FILE_DIRECTORY : 0) | (name[0] == '.' ? FILE_HIDDEN : 0);
            const bool wanted = matchesMask(m_mask, known, FILE_DIRECTORY | FILE_HIDDEN);
            if (!wanted && !(m_recording && listedAsFolder))
                continue;
        }

        EntryInfo info;
        if (queryEntry(fd, name, dirent->type, &info) == ENOENT)
            continue; // Gone since it was listed.
        if (m_recording && (info.attributes & FILE_DIRECTORY) &&
            !m_folder->recordFolder(RecordedFolder::Named, name, nameLength, info))
            stopRecording();
        if (matchesMask(m_mask, info.attributes)) {
            *found = {name, nameLength, info, false};
            return NO_ERROR;
        }
    }
}

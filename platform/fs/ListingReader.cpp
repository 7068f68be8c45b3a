#include "ListingReader.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <dirent.h>      // DT_DIR, DT_UNKNOWN
#include <sys/syscall.h> // SYS_getdents64
#include <unistd.h>      // syscall

namespace {

constexpr std::size_t kBufferSize = 32 * 1024;

// The kernel's record of one listed entry.
struct KernelDirent {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

long readRecords(int fd, char* buffer, std::size_t size) {
    return syscall(SYS_getdents64, fd, buffer, size);
}

} // namespace

// Only the folders being read at once hold a buffer.
ListingReader::ListingReader(int folderFd) : m_fd(folderFd), m_buffer(new char[kBufferSize]) {}

int ListingReader::fill() {
    const long length = readRecords(m_fd, m_buffer.get(), kBufferSize);
    if (length < 0)
        return errno;
    m_position = 0;
    m_length = static_cast<std::size_t>(length);
    return length == 0 ? kEnd : 0;
}

void ListingReader::read(Listing& listing, std::size_t most, ULONG mask, bool folders) {
    for (std::size_t added = 0; added < most;) {
        if (m_position >= m_length) {
            if (int code = m_pending ? std::exchange(m_pending, 0) : fill()) {
                listing.finish(code == kEnd ? ERROR_NO_MORE_FILES : dosErrorFromErrno(code));
                return;
            }
            continue;
        }
        const auto* dirent = reinterpret_cast<const KernelDirent*>(m_buffer.get() + m_position);
        const char* name = dirent->name;
        const std::size_t length = std::strlen(name);
        const bool dots = isDotOrDotDot({name, length});
        // The listing's type spares a look at entries that are not wanted,
        // unless the file system does not tell it.
        if (!dots && dirent->type != DT_UNKNOWN) {
            const bool folder = dirent->type == DT_DIR;
            const ULONG known = (folder ? FILE_DIRECTORY : 0) | hiddenByName({name, length});
            if (!matchesMask(mask, known, FILE_DIRECTORY | FILE_HIDDEN) && !(folders && folder)) {
                m_position += dirent->length;
                continue;
            }
        }
        // Left to be read once the listing has room for it.
        if (!listing.fits(length))
            return;
        m_position += dirent->length;
        if (dots) {
            listing.add(length == 1 ? Listing::Dot : Listing::DotDot, {name, length}, {});
            ++added;
            continue;
        }
        EntryInfo info;
        if (queryEntry(m_fd, name, dirent->type, &info) == ENOENT)
            continue; // Gone since it was listed.
        listing.add(Listing::Named, {name, length}, info);
        ++added;
    }
}

Listing::Room ListingReader::bufferedRoom() {
    if (m_position >= m_length && m_pending == 0)
        m_pending = fill();
    Listing::Room room{0, 0};
    for (std::size_t at = m_position; at < m_length;) {
        const auto* dirent = reinterpret_cast<const KernelDirent*>(m_buffer.get() + at);
        ++room.entries;
        room.nameBytes += std::strlen(dirent->name) + 1;
        at += dirent->length;
    }
    return room;
}

int readListingStart(int folderFd) {
    // Room for the longest name's record: FUSE lists names of up to 1,024 bytes.
    alignas(KernelDirent) char buffer[4096];
    return readRecords(folderFd, buffer, sizeof buffer) < 0 ? errno : 0;
}

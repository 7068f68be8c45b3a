/*
 * Drives a ListingReader over a borrowed descriptor, filling the one Listing batch a pass
 * consumes. readMore clears the batch before reading, while readToEnd appends the rest to what is
 * there.
 */
#include "FolderReading.hpp"

#include "ListingReader.hpp"

#include <cerrno>
#include <limits>

#include <unistd.h> // lseek

namespace {

// Entries read from the descriptor at a time, for a pass to consume.
constexpr std::size_t kBatch = 256;

} // namespace

FolderReading::FolderReading() = default;
FolderReading::~FolderReading() = default;

int FolderReading::start(int fd, ULONG mask, bool folders) {
    // A descriptor already read from is rewound to the listing's start; a fresh one, after
    // newDescriptor, needs no seek.
    if (m_moved && lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    m_moved = true;
    m_reader = std::make_unique<ListingReader>(fd);
    m_mask = mask;
    m_folders = folders;
    readMore();
    return 0;
}

std::size_t FolderReading::readMore() {
    m_batch.clear();
    return read(kBatch);
}

std::size_t FolderReading::readToEnd() {
    const std::size_t first = read(std::numeric_limits<std::size_t>::max());
    m_reader.reset();
    return first;
}

std::size_t FolderReading::read(std::size_t most) {
    // The batch's size before reading is where new entries begin; with no reader, or a finished
    // batch, nothing more is read.
    const std::size_t first = m_batch.entries().size();
    if (!m_reader || m_batch.finished())
        return first;
    m_reader->read(m_batch, most, m_mask, m_folders);
    if (m_batch.finished())
        m_reader.reset();
    return first;
}

void FolderReading::stop() {
    m_reader.reset();
    m_batch.release();
}

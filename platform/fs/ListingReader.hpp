#pragma once

// Reading a folder's listing straight from the kernel (getdents64), which
// gives a clear error on every failure where readdir may leave errno alone,
// and looking at each entry it gives, relative to the folder.
//
// Caveats:
// - The reader borrows the folder's descriptor, which must stay open while it
//   reads, and reads from the descriptor's position onwards.
// - "." and ".." come as their kind only, never looked at.
// - An entry gone since it was listed is left out; any other entry comes with
//   what could be read of it (see EntryInfo.hpp).
// - Names come whole, however long (NTFS, exFAT and FUSE list names of more
//   than 255 bytes); the search cuts what it delivers.

#include "DosFileTypes.hpp"
#include "Listing.hpp"

#include <cstddef>
#include <memory>

class ListingReader {
public:
    // What next() gives at the end of the listing.
    static constexpr int kEnd = -1;

    explicit ListingReader(int folderFd);

    // Adds the listing's next entries to `listing`, at most `most` of them
    // and no more than fit its room (Listing::fits), and finishes it at the
    // end or on a failure. Entries that cannot match
    // `mask` by what the listing says of them are skipped without being
    // looked at, unless they are folders and `folders` is set.
    void read(Listing& listing, std::size_t most, ULONG mask, bool folders);

    // The room that the entries the kernel has given and read() has not yet
    // added would take, asking the kernel for more first when none is left:
    // none at the end of the listing or on a failure, which read() then
    // reports.
    Listing::Room bufferedRoom();

private:
    // 0, kEnd, or the errno of a failure.
    int fill();

    int m_fd;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_position = 0;
    std::size_t m_length = 0;
    // What a fill for bufferedRoom() gave that read() has yet to report.
    int m_pending = 0;
};

// Whether the listing of the folder open as `folderFd` can be read: 0, or the
// errno of the failure.
int readListingStart(int folderFd);

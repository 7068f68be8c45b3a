#pragma once

// One folder's listing being read from its descriptor, a batch at a time, for
// the pass that consumes it (see ListingReader).
//
// The descriptor is borrowed; the folder's owner tells when it changes. A
// reading whose descriptor is about to close reads the rest of the listing
// into the batch first, so that what the pass delivers is unchanged.

#include "DosFileTypes.hpp"
#include "Listing.hpp"

#include <cstddef>
#include <memory>

class ListingReader;

class FolderReading {
public:
    FolderReading();
    ~FolderReading();
    FolderReading(const FolderReading&) = delete;
    FolderReading& operator=(const FolderReading&) = delete;

    // A new descriptor of the folder, at the start of its listing.
    void newDescriptor() { m_moved = false; }

    // Starts reading the folder open as `fd` from the start of its listing,
    // for a pass with `mask` (see ListingReader); `folders`: one that records
    // them. Gives 0, or the errno of a failure.
    int start(int fd, ULONG mask, bool folders);
    const Listing& batch() const { return m_batch; }
    // The next batch in place of the one consumed. Gives the index of the
    // first entry it read (0).
    std::size_t readMore();
    // Reads the rest of the listing into the batch, and lets go of the
    // descriptor. Gives the index of the first entry it read.
    std::size_t readToEnd();
    void stop();

private:
    std::size_t read(std::size_t most);

    // Whether the descriptor's position has moved from the start of the listing.
    bool m_moved = false;
    std::unique_ptr<ListingReader> m_reader;
    ULONG m_mask = 0;
    bool m_folders = false;
    Listing m_batch;
};

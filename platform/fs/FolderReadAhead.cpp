/*
 * Keeps what the read-ahead gives one folder: a prepared listing served whole, or the upcoming
 * subfolders it returns once they are named to it.
 */
#include "FolderReadAhead.hpp"

#include <utility>

void FolderReadAhead::serve(Prepared prepared) {
    m_prepared = std::move(prepared.listing);
    m_announced = prepared.subfoldersKnown;
    m_upcoming = std::move(prepared.subfolders);
}

void FolderReadAhead::announce(const std::string& path, const EntryInfo& self, int folderFd,
                               const Listing& whole) {
    m_announced = true;
    m_upcoming = m_readAhead->announce(path, self, folderFd, whole);
}

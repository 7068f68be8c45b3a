/*
 * Grows a budget hold by each entry's bytes before adding it to the listing; a refused entry, or
 * an unwhole end, drops the record through start().
 */
#include "FolderRecord.hpp"

void FolderRecord::start() {
    m_bytes.keep(0);
    m_listing.release();
}

bool FolderRecord::add(Listing::Kind kind, std::string_view name, const EntryInfo& info) {
    if (!m_bytes.add(Listing::entryBytes(name.size()))) {
        end(false);
        return false;
    }
    m_listing.add(kind, name, info);
    return true;
}

void FolderRecord::end(bool whole) {
    if (whole)
        m_listing.finish(ERROR_NO_MORE_FILES);
    else
        start();
}

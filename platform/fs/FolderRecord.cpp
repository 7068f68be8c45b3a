#include "FolderRecord.hpp"

#include "RecordBudget.hpp"

FolderRecord::~FolderRecord() {
    m_budget.release(m_bytes);
}

void FolderRecord::start() {
    m_budget.release(m_bytes);
    m_bytes = 0;
    m_listing.release();
}

bool FolderRecord::add(Listing::Kind kind, std::string_view name, const EntryInfo& info) {
    const std::size_t bytes = Listing::entryBytes(name.size());
    if (!m_budget.reserve(bytes)) {
        end(false);
        return false;
    }
    m_bytes += bytes;
    m_listing.add(kind, name, info);
    return true;
}

void FolderRecord::end(bool whole) {
    if (whole)
        m_listing.finish(ERROR_NO_MORE_FILES);
    else
        start();
}

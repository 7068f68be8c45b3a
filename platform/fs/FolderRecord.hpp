#pragma once

// The record of one folder's folder entries ("." and ".." included), kept by
// a pass that skips folders, so that the folder pass which follows is served
// from it instead of reading the folder again. Its bytes are taken from the
// thread's budget for records, and it is dropped when that has no room.

#include "BudgetHold.hpp"
#include "Listing.hpp"

#include <string_view>

class Budget;

class FolderRecord {
public:
    explicit FolderRecord(Budget& budget) : m_bytes(BudgetKeeper::unshared(), budget) {}
    FolderRecord(const FolderRecord&) = delete;
    FolderRecord& operator=(const FolderRecord&) = delete;

    // Whole: a pass recorded the folder's listing to its end.
    bool complete() const { return m_listing.finished(); }
    const Listing& listing() const { return m_listing; }

    // Drops what it holds, for a new record.
    void start();
    // False if the entry may not be kept (out of budget): the record is dropped.
    bool add(Listing::Kind kind, std::string_view name, const EntryInfo& info);
    // Whole: the listing ended as it should; otherwise the record is dropped.
    void end(bool whole);

private:
    BudgetHold m_bytes;
    Listing m_listing;
};

#pragma once

// What the walk's read-ahead (ReadAhead.hpp) holds for one folder: its whole
// listing, if the threads prepared it, and its subfolders to come, once they
// are named to the read-ahead.

#include "Listing.hpp"
#include "ReadAhead.hpp"

#include <memory>
#include <string>
#include <string_view>

class FolderReadAhead {
public:
    // `readAhead`: the walk's, or none.
    explicit FolderReadAhead(std::shared_ptr<ReadAhead> readAhead = nullptr)
        : m_readAhead(std::move(readAhead)) {}

    // The walk's read-ahead, for the folders below.
    const std::shared_ptr<ReadAhead>& walk() const { return m_readAhead; }

    // The read-ahead's whole listing of the folder, if it is served from that.
    const Listing* prepared() const { return m_prepared.get(); }
    void serve(Prepared prepared);

    // Whether its subfolders are still to be named to the read-ahead.
    bool awaitsSubfolders() const { return m_readAhead && !m_announced; }
    // Names the subfolders of `whole`, a whole listing of the folder at
    // `path` listed as `self` (open as `folderFd`, or -1), to the read-ahead.
    void announce(const std::string& path, const EntryInfo& self, int folderFd,
                  const Listing& whole);
    // The read-ahead's listing of the subfolder the walk enters next, if it
    // is the one named and was prepared whole.
    bool takeSubfolder(std::string_view name, Prepared* prepared) {
        return m_upcoming.take(name, prepared);
    }
    // The walk will not take the subfolder it enters now after all.
    void passOver(std::string_view name) { m_upcoming.passOver(name); }

private:
    std::shared_ptr<ReadAhead> m_readAhead;
    std::shared_ptr<const Listing> m_prepared;
    bool m_announced = false;
    Upcoming m_upcoming;
};

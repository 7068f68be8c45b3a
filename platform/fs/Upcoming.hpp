#pragma once

// The subfolders of one folder that the walk will enter, in order, as the
// read-ahead prepares them (see ReadAhead.hpp); those it does not take are
// dropped when it goes.
//
// Threading: it belongs to the walk's thread.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class ReadAheadPool;
struct ReadAheadFolder;
struct Prepared;

class Upcoming {
public:
    Upcoming() = default;
    Upcoming(ReadAheadPool& pool, std::vector<std::shared_ptr<ReadAheadFolder>> folders);
    Upcoming(Upcoming&& other) noexcept = default;
    // Swaps: the folders it had go with the other.
    Upcoming& operator=(Upcoming&& other) noexcept;
    ~Upcoming();

    // The subfolder the walk enters now, if it is `name` and next in line, and
    // the threads prepared it whole: its listing, and its own subfolders.
    bool take(std::string_view name, Prepared* prepared);
    // Drops the subfolder the walk enters now, if it is `name` and next in
    // line: the walk reads it itself, or not at all.
    void passOver(std::string_view name);

private:
    ReadAheadPool* m_pool = nullptr;
    std::vector<std::shared_ptr<ReadAheadFolder>> m_folders;
    std::size_t m_next = 0;
};

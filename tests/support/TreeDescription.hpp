#pragma once

// A folder tree written down for a test: served as it stands by the tests' own
// FUSE server (FuseMount), or made for real under a folder of a file system
// under test.
//
// - Paths are relative to the root, names joined by "/"; an entry's folder
//   must be described before it. A name may hold any byte but "/", a zero
//   byte, a tab and a line end, and be as long as the file system takes (the
//   server takes the kernel's 1,024 bytes).
// - A folder lists its entries in the order they were described.
// - An alias is a folder entry that stands for the folder `target` ("" is the
//   root): the server gives it that folder's inode number, size and entries,
//   so that a path through an alias of an ancestor never ends. Only the server
//   can show one.
// - A member given a name the description cannot hold throws
//   std::invalid_argument.

#include <cstdint>
#include <string>
#include <vector>

class TreeDescription {
public:
    void folder(const std::string& path, std::uint64_t size = 4096);
    void file(const std::string& path, std::uint64_t size);
    void alias(const std::string& path, const std::string& target);

    // The text the server reads: one entry a line, its fields separated by tabs.
    std::string text() const;

    // Makes the folders and files under `root` with the file system's own
    // calls, by their whole paths; folders get the sizes that file system
    // gives them. Throws std::runtime_error, naming the path and the system's
    // error, where it refuses, and for an alias.
    void makeUnder(const std::string& root) const;

private:
    enum class Kind { Folder, File, Alias };
    struct Entry {
        Kind kind;
        std::string path;
        std::uint64_t size;
        std::string target;
    };
    void add(Entry entry);

    std::vector<Entry> m_entries;
};

#pragma once

// What the search knows of one entry: its size, attributes and
// extended-attribute list size, taken relative to the open folder that lists
// it, the entry itself and never what a symbolic link points to.

#include "DosFileSystem.hpp"

#include <cstdint>

struct EntryInfo {
    std::uint64_t size = 0;
    std::uint64_t allocated = 0;
    ULONG attributes = FILE_NORMAL;
    ULONG cbList = 4;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Whether the name is exactly "." or "..".
bool isDotOrDotDot(const char* name);

// The FILE_* bits for a file mode (st_mode) and the entry's name.
ULONG attributesOf(unsigned mode, const char* name);

// Fills *info for the entry `name` of the folder open as `folderFd`. Returns 0,
// or the errno of the failure.
int queryEntry(int folderFd, const char* name, EntryInfo* info);

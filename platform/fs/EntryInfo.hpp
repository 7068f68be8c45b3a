#pragma once

// What the search knows of one entry: its size, attributes and
// extended-attribute list size, taken relative to the open folder that lists
// it, the entry itself and never what a symbolic link points to.
//
// An entry that is listed but cannot be looked at (its folder may be read but
// not searched; a disk, network or FUSE file system fails) is still an entry,
// with what could be read of it: its type from the listing, size 0 if its
// status cannot be read, and an empty attribute list if that list cannot be
// read.

#include "DosFileTypes.hpp"

#include <cstdint>
#include <string_view>

struct EntryInfo {
    std::uint64_t size = 0;
    std::uint64_t allocated = 0;
    ULONG attributes = FILE_NORMAL;
    ULONG cbList = 4;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Whether device and inode are known: not when the status could not be read.
    bool identified = false;
};

// Whether an entry with these attributes matches a search's mask (see
// DosFileSystem.hpp), looking only at the attribute bits named in `considered`.
inline bool matchesMask(ULONG mask, ULONG attributes, ULONG considered = 0x37) {
    constexpr ULONG kAttributeBits =
        FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;
    const ULONG mayHave = mask & kAttributeBits & considered;
    const ULONG mustHave = (mask >> 8) & kAttributeBits & considered;
    attributes &= kAttributeBits & considered;
    return (attributes & ~mayHave) == 0 && (attributes & mustHave) == mustHave;
}

// The mask that every entry matches.
inline constexpr ULONG kEveryEntry = 0x37;

// Whether the name is exactly "." or "..".
bool isDotOrDotDot(std::string_view name);

// FILE_HIDDEN for a name that begins with "." (but is not "." or ".."), the
// one rule for what is hidden; FILE_NORMAL for any other.
ULONG hiddenByName(std::string_view name);

// The FILE_* bits for a file mode (st_mode) and the entry's name.
ULONG attributesOf(unsigned mode, std::string_view name);

// Fills *info for the entry `name` of the folder open as `folderFd`, which the
// listing gave with the type `listedType` (a d_type; DT_UNKNOWN where the file
// system tells none); an empty name is that folder itself. Returns 0, or ENOENT
// when the entry has gone since it was listed.
int queryEntry(int folderFd, const char* name, unsigned char listedType, EntryInfo* info);

#pragma once

// The types of the control program's file-system calls (DosFileSystem.hpp):
// handles, information levels, attribute bits and the records the calls fill.
// The layer's own parts take their types from here, not from the calls.

#include <cstddef>
#include <cstdint>

using ULONG = std::uint32_t;
using HDIR = ULONG;

// The search handle that asks DosFindFirst for a new one.
inline constexpr HDIR HDIR_CREATE = 0xFFFFFFFFu;

// Information levels.
inline constexpr ULONG FIL_STANDARD = 1;
inline constexpr ULONG FIL_QUERYEASIZE = 2;

// Attribute bits. In a search's mask the low byte holds the attributes an entry
// may have and still match (an entry with none of them always matches); the
// MUST_HAVE_ bits name attributes it must have.
inline constexpr ULONG FILE_NORMAL = 0x0000;
inline constexpr ULONG FILE_READONLY = 0x0001;
inline constexpr ULONG FILE_HIDDEN = 0x0002;
inline constexpr ULONG FILE_SYSTEM = 0x0004;
inline constexpr ULONG FILE_DIRECTORY = 0x0010;
inline constexpr ULONG FILE_ARCHIVED = 0x0020;
inline constexpr ULONG MUST_HAVE_DIRECTORY = 0x1000;

// Room for one name and its zero byte.
inline constexpr std::size_t CCHMAXPATHCOMP = 256;

// One entry of a search at level FIL_QUERYEASIZE.
struct FILEFINDBUF4 {
    ULONG oNextEntryOffset;    // Always 0: one entry per call.
    std::uint64_t cbFile;      // The entry's size in bytes.
    std::uint64_t cbFileAlloc; // The bytes it occupies on disk.
    ULONG attrFile;            // FILE_* bits.
    ULONG cbList;              // Its extended-attribute list size, 4 when it has none.
    unsigned char cchName;     // Length of achName, without the zero byte.
    char achName[CCHMAXPATHCOMP];
};

// What the path query gives at level FIL_STANDARD.
struct FILESTATUS3 {
    std::uint64_t cbFile;
    std::uint64_t cbFileAlloc;
    ULONG attrFile;
};

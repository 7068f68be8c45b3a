#pragma once

// The size of an entry's extended-attribute list as the search reports it in
// cbList: 4 bytes, plus for each attribute a record of a 4-byte next-offset, a
// flag byte, a name-length byte, a 2-byte value length, the name with its zero
// byte and the value, rounded up to a multiple of 4 bytes.
//
// Caveats:
// - The entry is named relative to an open folder and is never followed when
//   it is a symbolic link.
// - An attribute that vanishes while the list is read is left out; a list that
//   grows meanwhile is read again, a few times at most.
// - A file system without extended attributes gives 4, and so does a list that
//   cannot be read; an attribute whose value cannot be read counts as empty.
// - Where the kernel or a sandbox refuses the calls relative to a folder, the
//   entry is reached through /proc/self/fd instead, with the same result.

#include "DosFileTypes.hpp"

#include <cstddef>
#include <cstdint>

// The bytes one attribute's record takes in the list.
std::uint64_t extendedAttributeRecordSize(std::size_t nameLength, std::uint64_t valueSize);

// The list size of the entry `name` in the folder open as `folderFd` (at most
// 2^32 - 1); an empty name stands for that folder itself.
ULONG extendedAttributeListSize(int folderFd, const char* name);

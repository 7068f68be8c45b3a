#pragma once

// The folder walk: adds every entry of the folder tree at `path` into the four
// scan counters, depth first, files before subfolders. It only lists folders;
// it opens no file, follows no link and reports nothing: a folder that cannot
// be listed adds what its parent listed of it and nothing more. Each level of
// the tree is one nested call (see DOS_MAX_FOLDER_DEPTH for the deepest).

#include "DosFileSystem.hpp"
#include "IString.hpp"

#include <cstddef>

void scanFolder(IString path);

// The stack a thread needs to run the deepest walk the file-system layer
// allows, DOS_MAX_FOLDER_DEPTH levels: one level was measured at about 450
// bytes in the release build and 750 with the address sanitizer, so 4 KiB a
// level, 32 MiB in all, leaves ample room.
inline constexpr std::size_t kScanStackBytes = DOS_MAX_FOLDER_DEPTH * 4 * 1024;

// Adds one listed entry's sizes to both byte sums: its cbFile, and to the
// second also half its cbList where that is above 4.
void addEntrySizes(const FILEFINDBUF4& entry);

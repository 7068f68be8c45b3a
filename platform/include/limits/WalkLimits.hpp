#pragma once

// How long a path and how deep a folder walk may be, and the stack that the
// deepest walk needs. The file-system calls keep to the limits; the thread
// layer gives every thread that stack.

#include <cstddef>

// The longest path or pattern the layer takes, in bytes, its zero byte
// included; a longer one fails with ERROR_FILENAME_EXCED_RANGE. Each level of
// folders adds at least two bytes ("/" and a name of one byte), and a pattern
// adds "/*.*" to its folder, so a walk that calls itself once per subfolder
// nests at most DOS_MAX_FOLDER_DEPTH calls deep: 8,191 levels, the argument's
// own and the one whose search fails for length included. The thread that runs
// such a walk needs a stack that holds that many of its levels.
inline constexpr std::size_t DOS_MAX_PATH = 16384;
inline constexpr std::size_t DOS_MAX_FOLDER_DEPTH = (DOS_MAX_PATH - 1 - 4) / 2 + 2;
static_assert(DOS_MAX_FOLDER_DEPTH == 8191);

// The stack a thread needs to run the deepest walk, DOS_MAX_FOLDER_DEPTH
// levels: one level was measured at about 450 bytes in the release build and
// 750 with the address sanitizer, so 4 KiB a level, 32 MiB in all, leaves ample
// room. Only the pages a walk touches are ever backed by memory.
inline constexpr std::size_t kScanStackBytes = DOS_MAX_FOLDER_DEPTH * 4 * 1024;

#pragma once

// The four figures a walk of a folder should add up, worked out straight from
// the system's calls, apart from the file-system layer, so that a test can
// compare the program's walk with it on any file system.
//
// - Every folder walked (the argument and every folder entered) adds each
//   entry its listing gives (readdir), "." and ".." included where the file
//   system lists them: its own size (fstatat relative to the folder, never
//   following a link) to both byte sums, and half its extended-attribute list
//   size (llistxattr, lgetxattr) to the second where that list is above 4
//   bytes. An entry that is not a folder is a file; a folder other than "."
//   and ".." is a subfolder.
// - The list size is 4, plus for each attribute 4 + 1 + 1 + 2 bytes, the
//   name with its zero byte and the value, rounded up to a multiple of 4; at
//   most 2^32 - 1. A list that cannot be read counts 4, a value that cannot be
//   read as empty.
// - An entry gone since it was listed is left out; one whose status cannot be
//   read counts with size 0, as a folder only where the listing says so.
// - A subfolder is entered unless it cannot be opened, or its device and inode
//   are those of a folder the walk is inside (the argument, or any folder from
//   it down to the one being listed, that one too): a folder that contains
//   itself is counted, not entered. Another folder that is the same as one
//   elsewhere is entered. The layer's path limit is not applied.
// - It holds one descriptor for each level it is inside, and takes the
//   argument's path by its names, so that a path may pass the system's limit.
// - A listing that fails throws std::runtime_error, as does an argument that
//   cannot be opened: a reference that dropped entries would prove nothing.

#include "WalkFigures.hpp"

#include <string>

WalkFigures referenceWalk(const std::string& folder);

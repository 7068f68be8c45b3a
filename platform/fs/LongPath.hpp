#pragma once

// Opening and querying paths longer than the system's own path limit: the path
// is resolved a piece at a time, each piece relative to the folder the one
// before it reached, with the meaning a single resolution of the whole path
// would have had.

#include <cstddef>

struct stat;

// openat(baseFd, path, flags) for a path of any length. Returns the new file
// descriptor, or -1 with errno set.
int openLongPath(int baseFd, const char* path, std::size_t length, int flags);

// stat(path) for a path of any length (symbolic links followed). Returns 0, or
// -1 with errno set.
int statLongPath(const char* path, std::size_t length, struct stat* status);

#pragma once

// Opening and querying paths longer than the system's own path limit: the path
// is resolved a piece at a time, each piece relative to the folder the one
// before it reached, with the meaning a single resolution of the whole path
// would have had.

#include "Opened.hpp"

#include <cstddef>
#include <string_view>

struct stat;

// openat(baseFd, path, flags) for a path of any length; `baseFd` (AT_FDCWD
// or an open folder) is only borrowed.
Opened openLongPath(int baseFd, std::string_view path, int flags);

// stat(path) for a path of any length (symbolic links followed). Returns 0, or
// the errno of the failure.
int statLongPath(const char* path, std::size_t length, struct stat* status);

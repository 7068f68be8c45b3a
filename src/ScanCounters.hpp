#pragma once

// The four scan counters: process-wide, zero at start, never reset. Written by
// the walk alone and read on the same thread after it returns, so they need no
// lock. 64-bit, since a 32-bit byte sum wraps on any tree of 4 GiB or more.

#include "IString.hpp"

#include <cstdint>

extern std::uint64_t totalFileBytes;
extern std::uint64_t totalUsedBytes;
extern std::uint64_t fileCount;
extern std::uint64_t folderCount;

// The four counters on one line, as the benchmark prints them and the tests
// read them from its output: "totalFileBytes=N totalUsedBytes=N fileCount=N folderCount=N".
IString scanCountersText();

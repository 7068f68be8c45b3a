#pragma once

// The four scan counters: process-wide, zero at start, never reset. Written by
// the walk alone and read on the same thread after it returns, so they need no
// lock. The byte sums are 128-bit: a file may claim up to 2^63 - 1 bytes (a
// sparse one costs no disk), so two of them would wrap a 64-bit sum, while 128
// bits hold 2^64 such entries, more than any walk reaches. For that reason too
// the counts stay 64-bit.

#include "IString.hpp"

#include <cstdint>

extern unsigned __int128 totalFileBytes;
extern unsigned __int128 totalUsedBytes;
extern std::uint64_t fileCount;
extern std::uint64_t folderCount;

// The four counters on one line, as the benchmark prints them and the tests
// read them from its output: "totalFileBytes=N totalUsedBytes=N fileCount=N folderCount=N".
IString scanCountersText();

/*
 * Defines the four scan counters at zero and joins their values into one line of text.
 */
#include "ScanCounters.hpp"

unsigned __int128 totalFileBytes = 0;
unsigned __int128 totalUsedBytes = 0;
std::uint64_t fileCount = 0;
std::uint64_t folderCount = 0;

IString scanCountersText() {
    return "totalFileBytes=" + IString(totalFileBytes) +
           " totalUsedBytes=" + IString(totalUsedBytes) + " fileCount=" + IString(fileCount) +
           " folderCount=" + IString(folderCount);
}

#include "ScanCounters.hpp"

std::uint64_t totalFileBytes = 0;
std::uint64_t totalUsedBytes = 0;
std::uint64_t fileCount = 0;
std::uint64_t folderCount = 0;

IString scanCountersText() {
    return "totalFileBytes=" + IString(totalFileBytes) +
           " totalUsedBytes=" + IString(totalUsedBytes) + " fileCount=" + IString(fileCount) +
           " folderCount=" + IString(folderCount);
}

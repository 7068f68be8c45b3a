/*
 * Checks the arguments of the three search calls and passes them to this thread's search registry,
 * returning ERROR_NOT_ENOUGH_MEMORY when allocation fails. The find calls report one record
 * written on success and none on any failure after the record checks.
 */
#include "DosFileSystem.hpp"

#include "SearchRegistry.hpp"

#include <cstring>
#include <new>

namespace {

APIRET checkRecord(void* buffer, ULONG length, ULONG* count) {
    // The caller must ask for at least one record.
    if (!buffer || !count || *count == 0)
        return ERROR_INVALID_PARAMETER;
    // Failures up to here leave count unwritten, since count itself may be null.
    if (length < sizeof(FILEFINDBUF4))
        return ERROR_BUFFER_OVERFLOW;
    return NO_ERROR;
}

APIRET counted(APIRET code, ULONG* count) {
    *count = code == NO_ERROR ? 1 : 0;
    return code;
}

} // namespace

APIRET DosFindFirst(const char* pattern, HDIR* handle, ULONG attributes, void* buffer, ULONG length,
                    ULONG* count, ULONG level) {
    if (!pattern || !handle)
        return ERROR_INVALID_PARAMETER;
    // Past this point count is known to be non-null, so each failure writes 0 to it.
    if (APIRET code = checkRecord(buffer, length, count))
        return code;
    if (level != FIL_QUERYEASIZE)
        return counted(ERROR_INVALID_LEVEL, count);
    // Only HDIR_CREATE is accepted: the caller's handle must ask for a new search.
    if (*handle != HDIR_CREATE)
        return counted(ERROR_INVALID_HANDLE, count);
    const std::size_t patternLength = strnlen(pattern, DOS_MAX_PATH);
    // strnlen stops at DOS_MAX_PATH, so a pattern with no terminator within that limit is refused
    // without reading past it.
    if (patternLength >= DOS_MAX_PATH)
        return counted(ERROR_FILENAME_EXCED_RANGE, count);
    try {
        return counted(SearchRegistry::forThisThread().first({pattern, patternLength}, handle,
                                                             attributes,
                                                             static_cast<FILEFINDBUF4*>(buffer)),
                       count);
    } catch (const std::bad_alloc&) {
        return counted(ERROR_NOT_ENOUGH_MEMORY, count);
    }
}

APIRET DosFindNext(HDIR handle, void* buffer, ULONG length, ULONG* count) {
    if (APIRET code = checkRecord(buffer, length, count))
        return code;
    try {
        return counted(
            SearchRegistry::forThisThread().next(handle, static_cast<FILEFINDBUF4*>(buffer)),
            count);
    } catch (const std::bad_alloc&) {
        return counted(ERROR_NOT_ENOUGH_MEMORY, count);
    }
}

APIRET DosFindClose(HDIR handle) {
    try {
        // Closing reports no count, so its code is returned as it stands.
        return SearchRegistry::forThisThread().close(handle);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

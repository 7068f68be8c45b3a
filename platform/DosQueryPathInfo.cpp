/*
 * Answers the FIL_STANDARD path query. It checks the arguments, the level, the buffer size and the
 * path length in that order, then stats the path through the long-path helper. It fills a
 * FILESTATUS3 with the size, the allocated bytes and the attributes. A failed stat returns the DOS
 * code mapped from its errno.
 */
#include "DosFileSystem.hpp"

#include "EntryInfo.hpp"
#include "LongPath.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <sys/stat.h> // struct stat

APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG length) {
    if (!path || !buffer)
        return ERROR_INVALID_PARAMETER;
    if (level != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (length < sizeof(FILESTATUS3))
        return ERROR_BUFFER_OVERFLOW;
    // strnlen stops at DOS_MAX_PATH, so a path that long or longer gives
    // ERROR_FILENAME_EXCED_RANGE.
    const std::size_t pathLength = strnlen(path, DOS_MAX_PATH);
    if (pathLength >= DOS_MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;

    struct stat status;
    if (statLongPath(path, pathLength, &status) != 0)
        return dosErrorFromErrno(errno);

    // The hidden bit goes by the last name in the path.
    std::string_view whole(path, pathLength);
    // Trailing slashes are dropped but one character is kept, so "/" stays "/", and "a/.b//" gives
    // the last name ".b".
    while (whole.size() > 1 && whole.back() == '/')
        whole.remove_suffix(1);
    const std::size_t slash = whole.rfind('/');
    const std::string_view lastName =
        slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    // With an empty name, attributesOf sets no hidden bit; the next lines set it from the path's
    // last name instead.
    ULONG attributes = attributesOf(status.st_mode, "");
    if (lastName.starts_with('.') && lastName != "." && lastName != "..")
        attributes |= FILE_HIDDEN;

    auto* record = static_cast<FILESTATUS3*>(buffer);
    record->cbFile = static_cast<std::uint64_t>(status.st_size);
    // st_blocks counts 512-byte units.
    record->cbFileAlloc = static_cast<std::uint64_t>(status.st_blocks) * 512;
    record->attrFile = attributes;
    return NO_ERROR;
}

#include "DosFileSystem.hpp"

#include "DescriptorBudget.hpp"
#include "EntryInfo.hpp"
#include "ListingReader.hpp"
#include "LongPath.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fcntl.h>    // O_DIRECTORY
#include <sys/stat.h> // struct stat

namespace {

// Running short of descriptors or memory says nothing about the folder itself.
bool isShortage(int error) {
    return isOutOfDescriptors(error) || error == ENOMEM;
}

// A folder that exists but cannot be listed would walk as an empty one, so the
// query opens it as a folder and reads the start of its listing. Read
// permission is what listing needs; a folder without search permission passes.
APIRET checkListing(const char* path, std::size_t length) {
    const Opened opened =
        openLongPath(AT_FDCWD, {path, length}, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!opened.fd)
        return isShortage(opened.error) ? NO_ERROR : dosErrorFromErrno(opened.error);
    const int error = readListingStart(opened.fd.get());
    if (error != 0 && !isShortage(error))
        return dosErrorFromErrno(error);
    return NO_ERROR;
}

} // namespace

APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG length) {
    if (!path || !buffer)
        return ERROR_INVALID_PARAMETER;
    if (level != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (length < sizeof(FILESTATUS3))
        return ERROR_BUFFER_OVERFLOW;
    const std::size_t pathLength = strnlen(path, DOS_MAX_PATH);
    if (pathLength >= DOS_MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;

    struct stat status;
    if (int error = statLongPath(path, pathLength, &status))
        return dosErrorFromErrno(error);

    // The hidden bit goes by the last name in the path.
    std::string_view whole(path, pathLength);
    while (whole.size() > 1 && whole.back() == '/')
        whole.remove_suffix(1);
    const std::size_t slash = whole.rfind('/');
    const std::string_view lastName =
        slash == std::string_view::npos ? whole : whole.substr(slash + 1);
    if (S_ISDIR(status.st_mode))
        if (APIRET code = checkListing(path, pathLength); code != NO_ERROR)
            return code;

    const ULONG attributes = attributesOf(status.st_mode, lastName);

    auto* record = static_cast<FILESTATUS3*>(buffer);
    record->cbFile = static_cast<std::uint64_t>(status.st_size);
    record->cbFileAlloc = static_cast<std::uint64_t>(status.st_blocks) * 512;
    record->attrFile = attributes;
    return NO_ERROR;
}

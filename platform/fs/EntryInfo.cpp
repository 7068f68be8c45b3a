#include "EntryInfo.hpp"

#include "ExtendedAttributeList.hpp"

#include <cerrno>

#include <dirent.h>   // DT_DIR
#include <fcntl.h>    // AT_SYMLINK_NOFOLLOW, AT_EMPTY_PATH
#include <sys/stat.h> // fstatat

bool isDotOrDotDot(std::string_view name) {
    return name == "." || name == "..";
}

ULONG hiddenByName(std::string_view name) {
    return name.starts_with('.') && !isDotOrDotDot(name) ? FILE_HIDDEN : FILE_NORMAL;
}

ULONG attributesOf(unsigned mode, std::string_view name) {
    ULONG attributes = hiddenByName(name);
    if (S_ISDIR(mode))
        attributes |= FILE_DIRECTORY;
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_READONLY;
    return attributes;
}

int queryEntry(int folderFd, const char* name, unsigned char listedType, EntryInfo* info) {
    *info = EntryInfo{};
    struct stat status;
    const int flags = AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0);
    if (fstatat(folderFd, name, &status, flags) == 0) {
        info->size = static_cast<std::uint64_t>(status.st_size);
        info->allocated = static_cast<std::uint64_t>(status.st_blocks) * 512;
        info->attributes = attributesOf(status.st_mode, name);
        info->device = status.st_dev;
        info->inode = status.st_ino;
        info->identified = true;
    } else if (errno == ENOENT) {
        return ENOENT;
    } else {
        // Only the listing's word is left. An entry whose type it does not
        // tell is taken for a file: counted once, and never entered, as a
        // folder that cannot be looked at could hardly be.
        info->attributes =
            (listedType == DT_DIR ? FILE_DIRECTORY : FILE_NORMAL) | hiddenByName(name);
    }
    info->cbList = extendedAttributeListSize(folderFd, name);
    return 0;
}

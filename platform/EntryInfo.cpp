/*
 * Turns an fstatat of one entry, taken relative to its open folder, into the search's EntryInfo.
 * The attributes come from the mode and the name, and the extended-attribute list size comes from
 * extendedAttributeListSize.
 */
#include "EntryInfo.hpp"

#include "ExtendedAttributeList.hpp"

#include <cerrno>

#include <fcntl.h>    // AT_SYMLINK_NOFOLLOW
#include <sys/stat.h> // fstatat

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

ULONG attributesOf(unsigned mode, const char* name) {
    ULONG attributes = FILE_NORMAL;
    if (S_ISDIR(mode))
        attributes |= FILE_DIRECTORY;
    // An entry is read-only only when no write bit is set for owner, group or others: mode 0444
    // gives FILE_READONLY, while 0644 does not.
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_READONLY;
    if (name[0] == '.' && !isDotOrDotDot(name))
        attributes |= FILE_HIDDEN;
    return attributes;
}

int queryEntry(int folderFd, const char* name, EntryInfo* info) {
    struct stat status;
    // On failure this returns the errno and leaves *info untouched.
    if (fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    info->size = static_cast<std::uint64_t>(status.st_size);
    info->allocated = static_cast<std::uint64_t>(status.st_blocks) * 512;
    info->attributes = attributesOf(status.st_mode, name);
    info->device = status.st_dev;
    info->inode = status.st_ino;
    // If the attribute query fails, its error is returned, but the stat fields above are already
    // filled.
    return extendedAttributeListSize(folderFd, name, &info->cbList);
}

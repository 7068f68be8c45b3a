/*
 * Calls getdents64 directly, so the byte count and errno are the kernel's own.
 */
#include "FolderListing.hpp"

#include <sys/syscall.h> // SYS_getdents64
#include <unistd.h>      // syscall

long readFolderListing(int fd, char* buffer, std::size_t size) {
    return syscall(SYS_getdents64, fd, buffer, size);
}

#pragma once

// Reading a folder's listing straight from the kernel: it gives a clear error
// on every failure, where readdir may leave errno alone.

#include <cstddef>
#include <cstdint>

// The kernel's record of one listed entry.
struct KernelDirent {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Fills the buffer with the next records of the listing of the folder open
// as `fd`: the bytes filled, 0 at the end, or -1 with errno set.
long readFolderListing(int fd, char* buffer, std::size_t size);

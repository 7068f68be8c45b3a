#include "LongPath.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>    // openat, O_PATH
#include <sys/stat.h> // stat, fstat
#include <unistd.h>   // close

namespace {

// Well below the system's path limit, so that each piece is resolved whole.
constexpr std::size_t kPieceLength = 3072;

void closeKeepingErrno(int fd) {
    int saved = errno;
    close(fd);
    errno = saved;
}

} // namespace

int openLongPath(int baseFd, const char* path, std::size_t length, int flags) {
    int fd = baseFd;
    bool ownFd = false;
    std::string piece;
    while (length >= kPieceLength) {
        // Cut after the last separator within reach; a name longer than that
        // fails as a whole, as it would have anyway.
        std::size_t cut = kPieceLength;
        while (cut > 0 && path[cut - 1] != '/')
            --cut;
        if (cut <= 1)
            break;
        piece.assign(path, cut);
        int next = openat(fd, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (ownFd)
            closeKeepingErrno(fd);
        if (next < 0)
            return -1;
        fd = next;
        ownFd = true;
        path += cut;
        length -= cut;
        // Doubled separators must not turn the rest into an absolute path.
        while (length > 0 && *path == '/') {
            ++path;
            --length;
        }
    }
    piece.assign(path, length);
    // A path whose last piece was all separators names the folder reached.
    int result = openat(fd, piece.empty() && ownFd ? "." : piece.c_str(), flags);
    if (ownFd)
        closeKeepingErrno(fd);
    return result;
}

int statLongPath(const char* path, std::size_t length, struct stat* status) {
    if (length < kPieceLength)
        return stat(path, status);
    int fd = openLongPath(AT_FDCWD, path, length, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int result = fstat(fd, status);
    closeKeepingErrno(fd);
    return result;
}

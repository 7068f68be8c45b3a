#include "LongPath.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>    // openat, O_PATH
#include <sys/stat.h> // stat, fstat

namespace {

// Well below the system's path limit, so that each piece is resolved whole.
constexpr std::size_t kPieceLength = 3072;

} // namespace

Opened openLongPath(int baseFd, std::string_view path, int flags) {
    // The folder the pieces so far reached, if any: it is let go as soon as
    // the next one is open.
    Fd reached;
    std::string piece;
    while (path.size() >= kPieceLength) {
        // Cut after the last separator within reach; a name longer than that
        // fails as a whole, as it would have anyway.
        std::size_t cut = kPieceLength;
        while (cut > 0 && path[cut - 1] != '/')
            --cut;
        if (cut <= 1)
            break;
        piece.assign(path.substr(0, cut));
        Fd next(openat(reached ? reached.get() : baseFd, piece.c_str(),
                       O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next)
            return {Fd(), errno};
        reached = std::move(next);
        path.remove_prefix(cut);
        // Doubled separators must not turn the rest into an absolute path.
        while (!path.empty() && path.front() == '/')
            path.remove_prefix(1);
    }
    piece.assign(path);
    // A path whose last piece was all separators names the folder reached.
    Fd fd(openat(reached ? reached.get() : baseFd, piece.empty() && reached ? "." : piece.c_str(),
                 flags));
    if (!fd)
        return {Fd(), errno};
    return {std::move(fd), 0};
}

int statLongPath(const char* path, std::size_t length, struct stat* status) {
    if (length < kPieceLength)
        return stat(path, status) == 0 ? 0 : errno;
    Opened opened = openLongPath(AT_FDCWD, {path, length}, O_PATH | O_CLOEXEC);
    if (!opened.fd)
        return opened.error;
    return fstat(opened.fd.get(), status) == 0 ? 0 : errno;
}

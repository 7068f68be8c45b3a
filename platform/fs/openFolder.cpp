#include "openFolder.hpp"

#include "DescriptorBudget.hpp"
#include "LongPath.hpp"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>    // openat
#include <sys/stat.h> // fstat

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The walk, with none of its own descriptors left to give up, waits a little
// for one that the rest of the process holds for a moment (the window system
// reading a file, with as few free as a low limit leaves), rather than lose
// the folder. Nothing in the layer learns when the rest of the process lets a
// descriptor go, so this is the one wait that retries on a clock; the walk
// comes to it only when the descriptor it let go was the last number free,
// since wherever another is free it opens the next folder before letting its
// own go (FolderDescriptors). Without it a walk at a limit of 8 lost folders
// to the window system's reads as it started.
template <typename Open> Opened openWhenFree(bool mayWait, Open open) {
    constexpr int kAttempts = 200;
    for (int attempt = 1;; ++attempt) {
        Opened opened = open();
        if (opened.fd || !isOutOfDescriptors(opened.error) || !mayWait || attempt == kAttempts)
            return opened;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The one check that an open folder is the entry listed: false also when the
// listing could not identify it, or the descriptor cannot be looked at.
bool isListedEntry(int fd, const EntryInfo& listed) {
    struct stat status;
    return listed.identified && fstat(fd, &status) == 0 && status.st_dev == listed.device &&
           status.st_ino == listed.inode;
}

Opened checkedToBe(const EntryInfo& listed, Opened opened) {
    if (opened.fd && !isListedEntry(opened.fd.get(), listed))
        return {Fd(), ESTALE};
    return opened;
}

} // namespace

Opened openStartFolder(std::string_view path, bool mayWait) {
    return openWhenFree(mayWait, [&] { return openLongPath(AT_FDCWD, path, kFolderFlags); });
}

Opened openListedFolder(const ListedFolder& folder, bool checked, bool mayWait) {
    constexpr int flags = kFolderFlags | O_NOFOLLOW;
    if (folder.parentFd < 0)
        return checkedToBe(folder.listed, openWhenFree(mayWait, [&] {
                               return openLongPath(AT_FDCWD, folder.path, flags);
                           }));
    Opened opened = openWhenFree(mayWait, [&] {
        Fd fd(openat(folder.parentFd, folder.name, flags));
        return fd ? Opened{std::move(fd), 0} : Opened{Fd(), errno};
    });
    return checked && folder.listed.identified ? checkedToBe(folder.listed, std::move(opened))
                                               : std::move(opened);
}

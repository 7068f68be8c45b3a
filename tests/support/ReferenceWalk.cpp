/*
 * Computes the four figures a folder walk should add up, straight from system calls and apart from
 * the program's own walk. referenceWalk opens the argument one name at a time and seeds a stack
 * with that folder's device and inode. walkFolder then takes each folder's whole listing from
 * listFolder and adds every entry's size, plus a share of its attribute list from
 * attributeListSize, to the byte sums. It descends into each subfolder it can enter, pushing the
 * subfolder's identity before the descent and popping it after, so the stack always holds exactly
 * the folders the walk is inside.
 */
#include "ReferenceWalk.hpp"

#include "Fd.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// Two folders are the same when both device and inode match; an inode number alone repeats across
// file systems.
struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

struct Listed {
    std::string name;
    unsigned char type;
};

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("reference walk: " + what + ": " + std::strerror(errno));
}

bool isDotOrDotDot(const std::string& name) {
    return name == "." || name == "..";
}

// Reads the whole listing before any entry is looked at, so its stream is closed before a
// subfolder is opened. The dup gives the stream a descriptor of its own, so closedir leaves the
// caller's descriptor open.
std::vector<Listed> listFolder(int folder) {
    DIR* listing = fdopendir(dup(folder));
    if (!listing)
        fail("cannot list a folder");
    std::vector<Listed> entries;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        entries.push_back({entry->d_name, entry->d_type});
    }
    // errno is saved across closedir, so the error that fail reports is the listing's.
    const int error = errno;
    closedir(listing);
    errno = error;
    if (error != 0)
        fail("a listing failed");
    return entries;
}

// The attribute calls take a path: through the open folder, the entry's
// path is short whatever the folder's is.
std::uint64_t attributeListSize(int folder, const std::string& name) {
    // Every attribute call below goes through this path, so a name stays short however deep the
    // folder is.
    const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + name;
    std::vector<char> names;
    ssize_t length;
    // Asks for the length, then reads the names; if the list grew between the two calls, the read
    // fails with ERANGE and both steps run again.
    do {
        length = llistxattr(path.c_str(), nullptr, 0);
        if (length <= 0)
            return 4;
        names.resize(static_cast<std::size_t>(length));
        length = llistxattr(path.c_str(), names.data(), names.size());
    } while (length < 0 && errno == ERANGE);
    if (length <= 0)
        return 4;
    std::uint64_t size = 4;
    for (ssize_t at = 0; at < length;) {
        const char* attribute = names.data() + at;
        const std::uint64_t nameLength = std::strlen(attribute);
        const ssize_t value = lgetxattr(path.c_str(), attribute, nullptr, 0);
        const std::uint64_t valueLength = value > 0 ? static_cast<std::uint64_t>(value) : 0;
        // Each attribute takes 8 bytes, its name and zero byte, and its value, rounded up to a
        // multiple of 4. For a 6-byte name and a 3-byte value: (8+6+1+3+3)/4*4 = 20, so the list
        // is 4+20 = 24.
        size += (8 + nameLength + 1 + valueLength + 3) / 4 * 4;
        at += static_cast<ssize_t>(nameLength) + 1;
    }
    // The sum is capped at 2^32 - 1.
    return std::min<std::uint64_t>(size, 0xFFFFFFFFu);
}

void walkFolder(int folder, std::vector<FolderId>& inside, WalkFigures& figures) {
    for (const Listed& entry : listFolder(folder)) {
        struct stat status;
        // The listing's type is the fallback when fstatat fails for any reason other than ENOENT;
        // the size then stays 0.
        bool isFolder = entry.type == DT_DIR;
        std::uint64_t size = 0;
        if (fstatat(folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            isFolder = S_ISDIR(status.st_mode);
            size = static_cast<std::uint64_t>(status.st_size);
        } else if (errno == ENOENT) {
            continue;
        }
        const std::uint64_t list = attributeListSize(folder, entry.name);
        figures.totalFileBytes += size;
        // Only the part of the list above its empty 4 bytes counts, at half weight: a 24-byte list
        // adds 12.
        figures.totalUsedBytes += size + (list > 4 ? list / 2 : 0);
        if (!isFolder) {
            ++figures.fileCount;
            continue;
        }
        // "." and ".." have already added their bytes, but they count neither as files nor as
        // subfolders.
        if (isDotOrDotDot(entry.name))
            continue;
        // A subfolder is counted before it is opened, so one that cannot be opened or is already
        // being walked still counts.
        ++figures.folderCount;
        const Fd subfolder(
            openat(folder, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened;
        if (!subfolder || fstat(subfolder.get(), &opened) != 0)
            continue;
        const FolderId id{opened.st_dev, opened.st_ino};
        // Only the folders the walk is inside are checked, so a folder that contains itself is
        // counted but not entered, while the same folder met on another branch is entered again.
        if (std::find(inside.begin(), inside.end(), id) != inside.end())
            continue;
        inside.push_back(id);
        walkFolder(subfolder.get(), inside, figures);
        inside.pop_back();
    }
}

// Opens the argument a name at a time, following links as a path does.
Fd openArgument(const std::string& path) {
    // Starts at "/" for an absolute path and at the working folder otherwise; an empty path opens
    // the working folder itself.
    Fd folder(open(path.empty() || path[0] != '/' ? "." : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t start = 0; folder && start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Empty names, from "//" or a trailing "/", are skipped: "a//b/" opens "a", then "b". Each
        // name is opened relative to the one before, so the whole path is never passed to the
        // system and may exceed its length limit.
        if (end > start) {
            const std::string name = path.substr(start, end - start);
            folder = Fd(openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        start = end + 1;
    }
    if (!folder)
        fail("cannot open " + path.substr(0, 200));
    return folder;
}

} // namespace

WalkFigures referenceWalk(const std::string& folder) {
    const Fd argument = openArgument(folder);
    struct stat status;
    if (fstat(argument.get(), &status) != 0)
        fail("cannot read the argument's status");
    // The argument is on the stack from the start, so a link back to it from below is never
    // entered.
    std::vector<FolderId> inside{{status.st_dev, status.st_ino}};
    WalkFigures figures;
    walkFolder(argument.get(), inside, figures);
    return figures;
}

#include "ExtendedAttributeList.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>       // AT_SYMLINK_NOFOLLOW
#include <sys/syscall.h> // syscall numbers
#include <sys/xattr.h>   // llistxattr, lgetxattr, flistxattr, fgetxattr
#include <unistd.h>      // syscall

namespace {

// The attribute calls relative to an open folder, present since Linux 6.13;
// older C libraries name neither the calls nor their argument record.
#ifndef SYS_getxattrat
constexpr long SYS_getxattrat = 464;
#endif
#ifndef SYS_listxattrat
constexpr long SYS_listxattrat = 465;
#endif

struct XattrArgs {
    std::uint64_t value;
    std::uint32_t size;
    std::uint32_t flags;
};

bool refused(long result) {
    return result < 0 && (errno == ENOSYS || errno == EPERM);
}

// Whether the calls above may be used here. An older kernel refuses them with
// ENOSYS, and a sandbox may refuse calls it does not know with EPERM, which a
// file system may give too; so the calls are tried once on no file at all,
// where only a refusal gives either. Without them, the calls go through the
// folder's entry under /proc/self/fd, which costs a short path lookup but no
// long one.
bool haveXattrAt() {
    static const bool present = [] {
        XattrArgs args{0, 0, 0};
        const bool list = !refused(syscall(SYS_listxattrat, -1, "", 0, nullptr, 0));
        const bool get = !refused(syscall(SYS_getxattrat, -1, "", 0, "user.x", &args, sizeof args));
        return list && get;
    }();
    return present;
}

// The entry `name` of an open folder; an empty name is the folder itself.
class EntryName {
public:
    EntryName(int folderFd, const char* name) : m_folderFd(folderFd), m_name(name) {}

    long list(char* buffer, std::size_t size) {
        if (m_name[0] == '\0')
            return flistxattr(m_folderFd, buffer, size);
        if (haveXattrAt())
            return syscall(SYS_listxattrat, m_folderFd, m_name, AT_SYMLINK_NOFOLLOW, buffer, size);
        return llistxattr(procPath(), buffer, size);
    }

    long valueSize(const char* attribute) {
        if (m_name[0] == '\0')
            return fgetxattr(m_folderFd, attribute, nullptr, 0);
        if (haveXattrAt()) {
            XattrArgs args{0, 0, 0};
            return syscall(SYS_getxattrat, m_folderFd, m_name, AT_SYMLINK_NOFOLLOW, attribute,
                           &args, sizeof args);
        }
        return lgetxattr(procPath(), attribute, nullptr, 0);
    }

private:
    const char* procPath() {
        if (m_procPath.empty()) {
            m_procPath.resize(32 + std::strlen(m_name));
            int length = std::snprintf(m_procPath.data(), m_procPath.size(), "/proc/self/fd/%d/%s",
                                       m_folderFd, m_name);
            m_procPath.resize(static_cast<std::size_t>(length) + 1);
        }
        return m_procPath.data();
    }

    int m_folderFd;
    const char* m_name;
    std::vector<char> m_procPath;
};

constexpr ULONG kNoAttributes = 4;

} // namespace

std::uint64_t extendedAttributeRecordSize(std::size_t nameLength, std::uint64_t valueSize) {
    const std::uint64_t bytes = 4 + 1 + 1 + 2 + nameLength + 1 + valueSize;
    return (bytes + 3) & ~std::uint64_t{3};
}

ULONG extendedAttributeListSize(int folderFd, const char* name) {
    // Most entries have no attributes, or a few short ones: a small buffer of
    // the thread's own serves them with one call.
    thread_local std::vector<char> names(1024);
    EntryName entry(folderFd, name);

    long length = -1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        length = entry.list(names.data(), names.size());
        if (length >= 0 || errno != ERANGE)
            break;
        long needed = entry.list(nullptr, 0);
        if (needed < 0)
            break;
        names.resize(static_cast<std::size_t>(needed) + 256);
    }
    // No attributes here, a list that cannot be read, or one that kept
    // growing under us: all the search can tell is an empty list.
    if (length < 0)
        return kNoAttributes;

    std::uint64_t total = kNoAttributes;
    for (long offset = 0; offset < length;) {
        const char* attribute = names.data() + offset;
        const std::size_t nameLength =
            strnlen(attribute, static_cast<std::size_t>(length - offset));
        offset += static_cast<long>(nameLength) + 1;
        if (nameLength == 0)
            continue;
        long valueSize = entry.valueSize(attribute);
        if (valueSize < 0 && errno == ENODATA)
            continue; // Removed since the list was read.
        // A value that cannot be read counts as empty: the attribute is there.
        total += extendedAttributeRecordSize(
            nameLength, valueSize < 0 ? 0 : static_cast<std::uint64_t>(valueSize));
    }
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(total);
}

#include "ExtendedAttributeList.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>       // AT_SYMLINK_NOFOLLOW
#include <sys/syscall.h> // syscall numbers
#include <sys/xattr.h>   // llistxattr, lgetxattr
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

// Whether the kernel has the calls above; once it is known not to, the calls go
// through the folder's entry under /proc/self/fd instead, which costs a short
// path lookup but no long one.
std::atomic<bool> g_haveXattrAt{true};

class EntryName {
public:
    EntryName(int folderFd, const char* name) : m_folderFd(folderFd), m_name(name) {}

    long list(char* buffer, std::size_t size) {
        if (g_haveXattrAt.load(std::memory_order_relaxed)) {
            long result =
                syscall(SYS_listxattrat, m_folderFd, m_name, AT_SYMLINK_NOFOLLOW, buffer, size);
            if (result >= 0 || errno != ENOSYS)
                return result;
            g_haveXattrAt.store(false, std::memory_order_relaxed);
        }
        return llistxattr(procPath(), buffer, size);
    }

    long valueSize(const char* attribute) {
        if (g_haveXattrAt.load(std::memory_order_relaxed)) {
            XattrArgs args{0, 0, 0};
            long result = syscall(SYS_getxattrat, m_folderFd, m_name, AT_SYMLINK_NOFOLLOW,
                                  attribute, &args, sizeof args);
            if (result >= 0 || errno != ENOSYS)
                return result;
            g_haveXattrAt.store(false, std::memory_order_relaxed);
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

bool noAttributesHere(int error) {
    return error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

std::uint64_t extendedAttributeRecordSize(std::size_t nameLength, std::uint64_t valueSize) {
    const std::uint64_t bytes = 4 + 1 + 1 + 2 + nameLength + 1 + valueSize;
    return (bytes + 3) & ~std::uint64_t{3};
}

int extendedAttributeListSize(int folderFd, const char* name, ULONG* cbList) {
    // Most entries have no attributes, or a few short ones: a small buffer of
    // the thread's own serves them with one call.
    thread_local std::vector<char> names(1024);
    EntryName entry(folderFd, name);

    long length = -1;
    for (int attempt = 0; attempt < 8; ++attempt) {
        length = entry.list(names.data(), names.size());
        if (length >= 0)
            break;
        if (noAttributesHere(errno)) {
            *cbList = 4;
            return 0;
        }
        if (errno != ERANGE)
            return errno;
        long needed = entry.list(nullptr, 0);
        if (needed < 0)
            return noAttributesHere(errno) ? (*cbList = 4, 0) : errno;
        names.resize(static_cast<std::size_t>(needed) + 256);
    }
    if (length < 0)
        return errno; // The list kept growing under us.

    std::uint64_t total = 4;
    for (long offset = 0; offset < length;) {
        const char* attribute = names.data() + offset;
        const std::size_t nameLength =
            strnlen(attribute, static_cast<std::size_t>(length - offset));
        offset += static_cast<long>(nameLength) + 1;
        if (nameLength == 0)
            continue;
        long valueSize = entry.valueSize(attribute);
        if (valueSize < 0) {
            if (errno == ENODATA)
                continue; // Removed since the list was read.
            return errno;
        }
        total += extendedAttributeRecordSize(nameLength, static_cast<std::uint64_t>(valueSize));
    }
    *cbList = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(total);
    return 0;
}

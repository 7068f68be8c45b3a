#include "scanFolder.hpp"

#include "ScanCounters.hpp"

#include <cstring>
#include <utility>

namespace {

// Both passes list every entry; the masks split them between the passes.
constexpr ULONG kFilePass = FILE_ARCHIVED | FILE_SYSTEM | FILE_HIDDEN | FILE_READONLY;
constexpr ULONG kFolderPass = MUST_HAVE_DIRECTORY | FILE_ARCHIVED | FILE_DIRECTORY | FILE_SYSTEM |
                              FILE_HIDDEN | FILE_READONLY;
static_assert(kFilePass == 0x27 && kFolderPass == 0x1037);

// A pass's search handle, closed when the pass is left, also by an exception.
class SearchHandle {
public:
    SearchHandle() = default;
    ~SearchHandle() { DosFindClose(m_handle); }
    SearchHandle(const SearchHandle&) = delete;
    SearchHandle& operator=(const SearchHandle&) = delete;

    HDIR* operator&() { return &m_handle; }
    operator HDIR() const { return m_handle; }

private:
    HDIR m_handle = HDIR_CREATE;
};

bool isDotOrDotDot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

void addEntrySizes(const FILEFINDBUF4& entry) {
    totalFileBytes += entry.cbFile;
    totalUsedBytes += entry.cbFile;
    if (entry.cbList > 4)
        totalUsedBytes += entry.cbList >> 1;
}

void scanFolder(IString path) {
    FILEFINDBUF4 entry;
    std::memset(&entry, 0, sizeof entry);
    ULONG count = 1;
    const IString pattern = path + "/*.*";

    {
        SearchHandle files;
        count = 1;
        APIRET rc =
            DosFindFirst(pattern, &files, kFilePass, &entry, sizeof entry, &count, FIL_QUERYEASIZE);
        while (rc == NO_ERROR) {
            ++fileCount;
            addEntrySizes(entry);
            count = 1;
            rc = DosFindNext(files, &entry, sizeof entry, &count);
        }
    }

    {
        SearchHandle folders;
        count = 1;
        APIRET rc = DosFindFirst(pattern, &folders, kFolderPass, &entry, sizeof entry, &count,
                                 FIL_QUERYEASIZE);
        while (rc == NO_ERROR) {
            addEntrySizes(entry);
            if (!isDotOrDotDot(entry.achName)) {
                ++folderCount;
                // Joined in a statement of its own: a temporary of the call's
                // own expression would stay alive, a third path per level,
                // until the subfolder's whole walk returns.
                IString subfolder = path + "/" + entry.achName;
                scanFolder(std::move(subfolder));
            }
            count = 1;
            rc = DosFindNext(folders, &entry, sizeof entry, &count);
        }
    }
}

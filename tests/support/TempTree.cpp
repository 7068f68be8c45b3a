/*
 * Creates a temporary folder tree on disk for a test, with each maker method resolving its path
 * against the root through path(). The destructor removes the whole tree by running rm, which
 * copes with any depth and mode. makeChain makes deep chains of folders relative to an open
 * descriptor, one level at a time, so that a full path never has to be given to the system.
 */
#include "TempTree.hpp"

#include "Fd.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

// posix_spawnp hands this process's environment to rm.
extern char** environ;

namespace {

[[noreturn]] void fail(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}

// An unset or empty TMPDIR both fall back to /tmp.
std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

} // namespace

TempTree::TempTree() : TempTree(temporaryFolder()) {}

TempTree::TempTree(const std::string& base) {
    std::string pattern = base + "/walktree-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the new folder's path.
    if (!mkdtemp(pattern.data()))
        fail("mkdtemp", pattern);
    m_root = pattern;
    // mkdtemp makes the folder with mode 0700; 0755 lets another user walk the tree.
    if (chmod(m_root.c_str(), 0755) != 0)
        fail("chmod", m_root);
}

TempTree::~TempTree() {
    // rm copes with any depth and any mode, which a hand-written removal of a
    // tree thousands of levels deep would have to relearn.
    const char* argv[] = {"rm", "-rf", "--one-file-system", "--", m_root.c_str(), nullptr};
    pid_t pid;
    // If rm cannot be started, the tree is left behind; waitpid is retried after a signal so the
    // removal is finished before the destructor returns. --one-file-system keeps rm out of any
    // file system mounted inside the tree.
    if (posix_spawnp(&pid, "rm", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            ;
    }
}

std::string TempTree::path(std::string_view relative) const {
    if (relative.empty())
        return m_root;
    return m_root + "/" + std::string(relative);
}

void TempTree::makeFolder(std::string_view relative, unsigned mode) {
    const std::string where = path(relative);
    // The chmod after mkdir gives the folder exactly `mode`, which the umask may have cut down.
    if (mkdir(where.c_str(), mode) != 0 || chmod(where.c_str(), mode) != 0)
        fail("mkdir", where);
}

void TempTree::makeFile(std::string_view relative, std::uint64_t size) {
    const std::string where = path(relative);
    // O_EXCL makes an existing entry an error rather than reusing it.
    const Fd fd(open(where.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd)
        fail("create", where);
    // ftruncate extends the empty file to `size` without writing any data.
    if (ftruncate(fd.get(), static_cast<off_t>(size)) != 0)
        fail("truncate", where);
}

void TempTree::makeLink(std::string_view relative, std::string_view target) {
    const std::string where = path(relative);
    if (symlink(std::string(target).c_str(), where.c_str()) != 0)
        fail("symlink", where);
}

void TempTree::makeFifo(std::string_view relative) {
    const std::string where = path(relative);
    if (mkfifo(where.c_str(), 0644) != 0)
        fail("mkfifo", where);
}

bool TempTree::setAttribute(std::string_view relative, const char* name, std::string_view value) {
    const std::string where = path(relative);
    if (lsetxattr(where.c_str(), name, value.data(), value.size(), 0) == 0)
        return true;
    // Only "not supported" and "not permitted" count as a refusal by the file system; any other
    // error throws.
    if (errno == ENOTSUP || errno == EOPNOTSUPP || errno == EPERM)
        return false;
    fail("setxattr", where);
}

void TempTree::setMode(std::string_view relative, unsigned mode) {
    const std::string where = path(relative);
    if (chmod(where.c_str(), mode) != 0)
        fail("chmod", where);
}

std::uint64_t TempTree::sizeOf(std::string_view relative) const {
    const std::string where = path(relative);
    struct stat status;
    if (lstat(where.c_str(), &status) != 0)
        fail("lstat", where);
    return static_cast<std::uint64_t>(status.st_size);
}

// Only one descriptor is held at a time, each replacing the one before. With relative "a", 2
// levels and name "x", the result is "a/x/x"; with relative "" it is "x/x". An error message names
// the chain's start, not the level that failed.
std::string TempTree::makeChain(std::string_view relative, int levels, std::string_view name) {
    const std::string start = path(relative);
    const std::string component(name);
    Fd fd(open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        fail("open", start);
    std::string deepest(relative);
    for (int level = 0; level < levels; ++level) {
        if (mkdirat(fd.get(), component.c_str(), 0755) != 0)
            fail("mkdir in chain at", start);
        fd = Fd(openat(fd.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd)
            fail("open in chain at", start);
        if (!deepest.empty())
            deepest += '/';
        deepest += component;
    }
    return deepest;
}

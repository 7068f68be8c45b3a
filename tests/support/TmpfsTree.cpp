#include "TmpfsTree.hpp"

#include <fstream>
#include <stdexcept>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// The first tmpfs among the mounts in which this user may make a folder;
// those of /proc and /sys belong to the system.
std::optional<std::string> writableTmpfs() {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, folder, type, rest;
    while (mounts >> device >> folder >> type && std::getline(mounts, rest)) {
        if (type != "tmpfs" || folder.starts_with("/proc") || folder.starts_with("/sys"))
            continue;
        // A read-only mount, and a folder whose name /proc escapes, fail here.
        if (access(folder.c_str(), W_OK | X_OK) == 0)
            return folder;
    }
    return std::nullopt;
}

} // namespace

TmpfsTree::TmpfsTree() {
    std::string base;
    if (geteuid() == 0) {
        m_mountPoint.emplace();
        base = m_mountPoint->root();
        if (mount("tmpfs", base.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0755") !=
            0) {
            m_mountPoint.reset();
            base.clear();
        }
    }
    if (base.empty()) {
        const std::optional<std::string> found = writableTmpfs();
        if (!found) {
            m_missing = geteuid() == 0 ? "root may not mount a tmpfs here, and none may be written"
                                       : "no tmpfs among the mounts may be written";
            return;
        }
        base = *found;
    }
    m_tree.emplace(base);
}

TmpfsTree::~TmpfsTree() {
    m_tree.reset();
    // Detached, so that a program still running in it cannot keep it; the
    // mount point goes with its own TempTree.
    if (m_mountPoint)
        umount2(m_mountPoint->root().c_str(), MNT_DETACH);
}

bool TmpfsTree::makeFile(std::string_view relative, std::uint64_t size) {
    if (!m_missing.empty())
        return false;
    try {
        m_tree->makeFile(relative, size);
        return true;
    } catch (const std::runtime_error& refusal) {
        m_missing = std::string("the tmpfs refuses a file of ") + std::to_string(size) +
                    " bytes: " + refusal.what();
        return false;
    }
}

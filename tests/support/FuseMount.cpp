/*
 * Mounts a FUSE file system on a temporary folder by running its server as a ChildProcess. Every
 * constructor first delegates to the private one, which makes the mount point, then prepares its
 * input (a description file, or an image and possibly a loop device) and calls mount(), which
 * polls until the mount point's device changes. Since the delegated constructor has finished, a
 * throw after it still runs the destructor, and release() undoes the server, the mount and the
 * loop device in that order. unavailable() checks the same programs and devices beforehand, so a
 * test can skip instead of failing.
 */
#include "FuseMount.hpp"

#include "TestPaths.hpp"
#include "TreeDescription.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::ChildProcess;
using testsupport::runTool;

namespace {

// 32u << 20 is 32 × 1,048,576 = 33,554,432 bytes, the 32 MB image.
constexpr std::uint64_t kImageBytes = 32u << 20;

struct Tool {
    const char* program;
    const char* package;
};

// What a kind needs besides /dev/fuse, and the Debian package that has it.
std::vector<Tool> toolsOf(FuseKind kind) {
    switch (kind) {
    case FuseKind::Tree:
        return {};
    case FuseKind::Ntfs:
        return {{"mkntfs", "ntfs-3g"}, {"ntfs-3g", "ntfs-3g"}};
    case FuseKind::Exfat:
        return {{"mkfs.exfat", "exfatprogs"},
                {"mount.exfat-fuse", "exfat-fuse"},
                {"losetup", "util-linux"}};
    }
    // Reached only for a value outside the enum, which needs no tools.
    return {};
}

// The program's path, on PATH or where Debian keeps the tools that only root
// runs, which a user's PATH may leave out; empty if it is nowhere.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // The fixed folders come after PATH, so a PATH entry wins; with PATH unset, only they are
    // searched.
    std::string folders = std::string(path ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin";
    // The bound uses <= so that the last segment, which has no colon after it, is still read;
    // empty segments, such as the leading one of an empty PATH, fail end > start and are skipped.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // After the last segment end equals folders.size(), so start passes it and the loop ends.
        start = end + 1;
    }
    return {};
}

std::string needProgram(const std::string& name) {
    std::string found = findProgram(name);
    if (found.empty())
        throw std::runtime_error(name + " is not installed");
    return found;
}

void runToEnd(const std::vector<std::string>& command) {
    // A tool still running after 60 s gives exit code -1 and so throws too.
    const testsupport::ToolResult result = runTool(command, {}, std::chrono::seconds(60));
    if (result.exitCode != 0)
        throw std::runtime_error(command.at(0) + " failed (exit code " +
                                 std::to_string(result.exitCode) + "): " + result.output);
}

} // namespace

const char* FuseMount::nameOf(FuseKind kind) {
    switch (kind) {
    case FuseKind::Tree:
        return "tree";
    case FuseKind::Ntfs:
        return "NTFS";
    case FuseKind::Exfat:
        return "exFAT";
    }
    return "?";
}

std::string FuseMount::unavailable(FuseKind kind) {
    // An empty path to the tests' server means it was not built, which is checked before
    // /dev/fuse.
    if (kind == FuseKind::Tree && std::string_view(testpaths::fuseTreeExe()).empty())
        return "the tests' FUSE server was not built: pkg-config found no fuse3 "
               "(Debian's libfuse3-dev)";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "/dev/fuse is missing or may not be opened";
    const bool root = geteuid() == 0;
    // The tests' own server needs no root: fusermount3 lets a user mount.
    if (kind == FuseKind::Tree)
        return root || !findProgram("fusermount3").empty()
                   ? ""
                   : "neither root nor fusermount3 (Debian's fuse3) to mount with";
    if (!root)
        return std::string("mounting an ") + nameOf(kind) + " image takes root";
    for (const Tool& tool : toolsOf(kind))
        if (findProgram(tool.program).empty())
            return std::string(tool.program) + " is not installed (Debian's " + tool.package + ")";
    // exfat-fuse needs a block device, so the image must go through a loop device.
    if (kind == FuseKind::Exfat && access("/dev/loop-control", R_OK | W_OK) != 0)
        return "no loop devices to put the exFAT image on (/dev/loop-control)";
    return {};
}

// m_folder is declared before m_root, so it exists when m_root is initialised from its path.
FuseMount::FuseMount() : m_root(m_folder.path("mount")) {
    m_folder.makeFolder("mount");
}

// Once the delegated constructor is done, the destructor releases whatever
// a failure in these leaves behind.
FuseMount::FuseMount(const TreeDescription& tree) : FuseMount() {
    const std::string description = m_folder.path("tree.txt");
    std::ofstream out(description, std::ios::binary);
    // The flush is checked so that a failed write shows up here instead of as a bad tree in the
    // server.
    if (!(out << tree.text()) || !out.flush())
        throw std::runtime_error("cannot write " + description);
    mount({testpaths::fuseTreeExe(), description, m_root});
}

FuseMount::FuseMount(FuseKind image) : FuseMount() {
    const std::string file = m_folder.path("image");
    m_folder.makeFile("image", kImageBytes);
    switch (image) {
    case FuseKind::Ntfs:
        // Forced, on a file; quick, without zeroing the volume.
        runToEnd({needProgram("mkntfs"), "-qFf", file});
        mount({needProgram("ntfs-3g"), "-o", "no_detach", file, m_root});
        return;
    case FuseKind::Exfat: {
        runToEnd({needProgram("mkfs.exfat"), file});
        const testsupport::ToolResult loop =
            runTool({needProgram("losetup"), "--find", "--show", file});
        // With --show, losetup prints the device it attached, so output that does not start with
        // "/dev/" means none.
        if (loop.exitCode != 0 || loop.output.find("/dev/") != 0)
            throw std::runtime_error("losetup found no loop device: " + loop.output);
        // Keeps the first line only, so "/dev/loop3\n" becomes "/dev/loop3".
        m_loopDevice = loop.output.substr(0, loop.output.find('\n'));
        // -d keeps it in the foreground (and logs every request).
        mount({needProgram("mount.exfat-fuse"), "-d", m_loopDevice, m_root});
        return;
    }
    case FuseKind::Tree:
        break;
    }
    // Tree is not a disk image, and any other value lands here too.
    throw std::invalid_argument("not a kind of disk image");
}

FuseMount::~FuseMount() {
    release();
}

std::string FuseMount::path(std::string_view relative) const {
    // An empty relative path gives the mount point itself, without a trailing slash.
    if (relative.empty())
        return m_root;
    return m_root + "/" + std::string(relative);
}

void FuseMount::mount(const std::vector<std::string>& server) {
    struct stat parent;
    // The folder holding the mount point gives the device that an unmounted mount point shares.
    if (stat(m_folder.root().c_str(), &parent) != 0)
        throw std::runtime_error("cannot read " + m_folder.root());
    m_server = std::make_unique<ChildProcess>(server);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        struct stat status;
        // A different st_dev means the FUSE file system now answers for the mount point.
        if (stat(m_root.c_str(), &status) == 0 && status.st_dev != parent.st_dev)
            return;
        const bool ended = !m_server->isRunning();
        // The server's end is checked before the deadline, so the message says which happened.
        if (ended || std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error(server.at(0) +
                                     (ended ? " ended before it mounted " : " did not mount ") +
                                     m_root + " within 30 s: " + m_server->standardError() +
                                     m_server->standardOutput().substr(0, 2000));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void FuseMount::release() {
    if (m_server) {
        // A server that died leaves its mount behind, unreachable: detached too.
        if (geteuid() == 0)
            umount2(m_root.c_str(), MNT_DETACH);
        else
            runTool({"fusermount3", "-u", "-z", m_root});
        // A detached mount lives on while a descriptor inside it is open, as
        // the search layer keeps a folder's for its next pass: the server is
        // told to end rather than waiting for its last user.
        if (m_server->isRunning())
            ::kill(m_server->pid(), SIGTERM);
        // waitForExit gives nothing after 10 s, and then the server is killed and reaped.
        if (!m_server->waitForExit(std::chrono::seconds(10)))
            m_server->kill();
        // Resetting the server, like clearing the device below, makes a second release() skip that
        // step.
        m_server.reset();
    }
    // Only the exFAT constructor sets a loop device, and it is detached after its server has been
    // ended.
    if (!m_loopDevice.empty()) {
        runTool({findProgram("losetup"), "--detach", m_loopDevice});
        m_loopDevice.clear();
    }
}

#pragma once

// A FUSE file system mounted for one test on a fresh temporary folder, and
// unmounted when the object goes, also when the test fails.
//
// - Three kinds: the tests' own server (fuse_tree) serving a TreeDescription,
//   and an empty disk image of 32 MB made for the test and mounted with its
//   file system's FUSE driver: NTFS (mkntfs, ntfs-3g) or exFAT (mkfs.exfat,
//   exfat-fuse, which takes a block device: the image goes through a loop
//   device).
// - Every kind has one lifecycle: its server runs in the foreground as a
//   child process; the constructor returns once the folder shows the mounted
//   file system (its device is no longer its parent's), and throws
//   std::runtime_error, with what the server wrote, when the server ends
//   first or 30 s pass. Going, the object detaches the mount (umount2 with
//   MNT_DETACH as root, fusermount3 -u -z otherwise), waits for the server to
//   end (and kills it after 10 s), frees the loop device, and removes the
//   folder.
// - unavailable() says why this machine cannot mount a kind, and is empty
//   when it can: no usable /dev/fuse, neither root nor fusermount3, the
//   tests' server not built (no libfuse3 to build it with), or, for a disk
//   image, not root or a tool missing. SKIP_UNLESS_MOUNTABLE(kind) ends a
//   test as skipped with that reason.

#include "ChildProcess.hpp"
#include "TempTree.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TreeDescription;

enum class FuseKind { Tree, Ntfs, Exfat };

#define SKIP_UNLESS_MOUNTABLE(kind)                                                                \
    if (const std::string why = FuseMount::unavailable(kind); !why.empty())                        \
    GTEST_SKIP() << why

class FuseMount {
public:
    // The tests' own server, serving `tree`.
    explicit FuseMount(const TreeDescription& tree);
    // An empty disk image of kind Ntfs or Exfat.
    explicit FuseMount(FuseKind image);
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;
    ~FuseMount();

    static std::string unavailable(FuseKind kind);
    static const char* nameOf(FuseKind kind);

    // The mount point, and the path of an entry below it.
    const std::string& root() const { return m_root; }
    std::string path(std::string_view relative) const;

private:
    FuseMount();
    void mount(const std::vector<std::string>& server);
    void release();

    TempTree m_folder; // The description or image, and the mount point.
    std::string m_root;
    std::string m_loopDevice;
    std::unique_ptr<testsupport::ChildProcess> m_server;
};

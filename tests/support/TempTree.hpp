#pragma once

// A real folder tree for a test, in a fresh temporary folder of its own that is
// removed, with everything in it, when the TempTree goes.
//
// Paths given to the members are relative to the root ("" is the root itself)
// and are joined with "/". Every member throws std::runtime_error, naming the
// path and the system's error, when the file system refuses; the tree is still
// removed. The root has mode 0755, so that a test may walk it as another user.

#include <cstdint>
#include <string>
#include <string_view>

class TempTree {
public:
    // In the temporary folder: $TMPDIR, or /tmp.
    TempTree();
    // In `base`, a folder that exists.
    explicit TempTree(const std::string& base);
    virtual ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root's absolute path, and the absolute path of an entry in the tree.
    const std::string& root() const { return m_root; }
    std::string path(std::string_view relative) const;

    // A folder; its parent must exist.
    void makeFolder(std::string_view relative, unsigned mode = 0755);
    // A file of `size` bytes (zero bytes beyond what is written are a hole, so
    // a large file costs no disk space).
    void makeFile(std::string_view relative, std::uint64_t size = 0);
    // A symbolic link whose target is `target`, as it stands.
    void makeLink(std::string_view relative, std::string_view target);
    // A named pipe.
    void makeFifo(std::string_view relative);
    // An extended attribute of the entry itself (never a link's target). False
    // when the file system does not take user attributes.
    bool setAttribute(std::string_view relative, const char* name, std::string_view value);
    void setMode(std::string_view relative, unsigned mode);

    // The entry's own size in bytes (a link's, not its target's).
    std::uint64_t sizeOf(std::string_view relative) const;

    // A chain of `levels` folders, each named `name` and inside the one
    // before, below `relative`. It is made one level at a time relative to the
    // folder before, so its path may be as long as the file system allows.
    // Returns the relative path of the deepest folder.
    std::string makeChain(std::string_view relative, int levels, std::string_view name);

private:
    std::string m_root;
};

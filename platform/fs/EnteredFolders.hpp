#pragma once

// The folders one walk is inside, by device and inode, so that a folder that
// is the very folder of one of them (a file system that shows a folder inside
// itself, a bind mount of an ancestor) is counted and not entered: every walk
// then ends. A look-up costs a constant, however deep the walk.
//
// Threading: it belongs to the walk's thread.

#include "EntryInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

class EnteredFolders {
public:
    bool contains(const EntryInfo& folder) const {
        return folder.identified && m_folders.contains({folder.device, folder.inode});
    }
    void enter(const EntryInfo& folder) { m_folders.insert({folder.device, folder.inode}); }
    void leave(const EntryInfo& folder) { m_folders.erase({folder.device, folder.inode}); }

private:
    struct Identity {
        std::uint64_t device;
        std::uint64_t inode;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct Hash {
        std::size_t operator()(const Identity& identity) const {
            return std::hash<std::uint64_t>()(identity.inode * 0x9E3779B97F4A7C15u ^
                                              identity.device);
        }
    };
    std::unordered_set<Identity, Hash> m_folders;
};

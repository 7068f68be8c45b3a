#pragma once

// One folder's listing as the search core holds it: its entries in the order
// the file system lists them, their names, and the code that follows the last
// one (ERROR_NO_MORE_FILES, or the failure that cut the listing short). A
// listing may be whole (read ahead, or a record of a folder's folders) or the
// batch of a folder being read now; a pass serves any of them the same way,
// with a cursor.
//
// "." and ".." carry only their kind: what they stand for is their folder's
// own "." and "..", which the folder knows.

#include "DosFileSystem.hpp"
#include "EntryInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Listing {
public:
    enum Kind : std::uint8_t { Named, Dot, DotDot };
    struct Entry {
        EntryInfo info;
        std::uint32_t nameOffset;
        std::uint16_t nameLength;
        Kind kind;
    };

    // The bytes one entry with a name of that length adds to a listing.
    static constexpr std::size_t entryBytes(std::size_t nameLength) {
        return sizeof(Entry) + nameLength + 1;
    }

    const std::vector<Entry>& entries() const { return m_entries; }
    std::string_view name(const Entry& entry) const {
        return {m_names.data() + entry.nameOffset, entry.nameLength};
    }
    bool isFolder(const Entry& entry) const {
        return entry.kind != Named || (entry.info.attributes & FILE_DIRECTORY);
    }

    void add(Kind kind, std::string_view name, const EntryInfo& info);

    // NO_ERROR while more may come.
    APIRET end() const { return m_end; }
    bool finished() const { return m_end != NO_ERROR; }
    void finish(APIRET end) { m_end = end; }

    // The memory the listing holds.
    std::size_t bytes() const { return m_entries.capacity() * sizeof(Entry) + m_names.capacity(); }

    // Empties the listing for more of the same folder, keeping its memory.
    void clear();
    // Empties it and lets go of its memory.
    void release();

private:
    std::vector<Entry> m_entries;
    std::string m_names;
    APIRET m_end = NO_ERROR;
};

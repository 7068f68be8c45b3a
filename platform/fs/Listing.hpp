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
//
// A listing grows as it is added to, unless it holds a room of its own
// (holdRoom): then it takes no more memory than that room, exactly, and
// whoever fills it grows the room, sized to what comes next, having first
// counted what the step costs.

#include "DosErrors.hpp"
#include "DosFileTypes.hpp"
#include "EntryInfo.hpp"
#include "ExactArray.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class Listing {
public:
    enum Kind : std::uint8_t { Named, Dot, DotDot };
    struct Entry {
        EntryInfo info;
        std::uint32_t nameOffset;
        std::uint16_t nameLength;
        Kind kind;
    };

    // Memory for entries, and for the bytes of their names with a zero each.
    struct Room {
        std::size_t entries;
        std::size_t nameBytes;
    };
    // The least room a listing that holds one takes: a short listing's (a
    // folder in a deep chain lists only ".", ".." and the next).
    static constexpr Room kFirstRoom{4, 32};

    // The bytes one entry with a name of that length adds to a listing.
    static constexpr std::size_t entryBytes(std::size_t nameLength) {
        return sizeof(Entry) + nameLength + 1;
    }
    static constexpr std::size_t bytesFor(const Room& room) {
        return room.entries * sizeof(Entry) + room.nameBytes;
    }

    std::span<const Entry> entries() const { return m_entries.values(); }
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
    std::size_t bytes() const { return bytesFor({m_entries.capacity(), m_names.capacity()}); }

    // Holds memory for exactly `room` and adds only within it from then on,
    // until the listing is released.
    void holdRoom(const Room& room);
    // Whether one more entry with a name of that length fits: always, unless
    // the listing holds a room.
    bool fits(std::size_t nameLength) const {
        return !m_roomHeld || (m_entries.size() < m_entries.capacity() &&
                               m_names.capacity() - m_names.size() > nameLength);
    }
    // The room that holds `more` besides what the listing holds now: the
    // room it has, if that is enough; otherwise, once it holds a room, what
    // is full grows to twice its size at least, as a growing vector would,
    // unless `exact`.
    Room roomFor(const Room& more, bool exact) const;

    // Empties the listing for more of the same folder, keeping its memory.
    void clear();
    // Empties it and lets go of its memory.
    void release();

private:
    ExactArray<Entry> m_entries;
    ExactArray<char> m_names;
    APIRET m_end = NO_ERROR;
    bool m_roomHeld = false;
};

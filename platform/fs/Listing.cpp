/*
 * Appends entries with their names packed end to end, each followed by a zero, and sizes the room
 * that a held listing grows to.
 */
#include "Listing.hpp"

#include <algorithm>

void Listing::add(Kind kind, std::string_view name, const EntryInfo& info) {
    // The offset is where the name will start, taken before the name is appended.
    m_entries.push_back({info, static_cast<std::uint32_t>(m_names.size()),
                         static_cast<std::uint16_t>(name.size()), kind});
    m_names.append(name.data(), name.size());
    m_names.push_back('\0');
}

void Listing::holdRoom(const Room& room) {
    m_entries.reserve(room.entries);
    m_names.reserve(room.nameBytes);
    m_roomHeld = true;
}

Listing::Room Listing::roomFor(const Room& more, bool exact) const {
    Room room{m_entries.capacity(), m_names.capacity()};
    // For example, with 4 entries held in a capacity of 4 and one more wanted, 5 are needed:
    // doubling gives 8, exact gives 5.
    const bool doubles = m_roomHeld && !exact;
    if (const std::size_t entries = m_entries.size() + more.entries; entries > room.entries)
        room.entries = std::max(entries, doubles ? 2 * room.entries : 0);
    if (const std::size_t names = m_names.size() + more.nameBytes; names > room.nameBytes)
        room.nameBytes = std::max(names, doubles ? 2 * room.nameBytes : 0);
    return room;
}

void Listing::clear() {
    m_entries.clear();
    m_names.clear();
    m_end = NO_ERROR;
}

void Listing::release() {
    m_entries.release();
    m_names.release();
    m_end = NO_ERROR;
    m_roomHeld = false;
}

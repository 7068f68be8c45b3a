#include "Listing.hpp"

void Listing::add(Kind kind, std::string_view name, const EntryInfo& info) {
    m_entries.push_back({info, static_cast<std::uint32_t>(m_names.size()),
                         static_cast<std::uint16_t>(name.size()), kind});
    m_names.append(name).push_back('\0');
}

void Listing::clear() {
    m_entries.clear();
    m_names.clear();
    m_end = NO_ERROR;
}

void Listing::release() {
    m_entries = {};
    m_names = {};
    m_end = NO_ERROR;
}

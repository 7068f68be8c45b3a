/*
 * Hands a walk its subfolders from the read-ahead pool in listing order. m_next marks the folder
 * due; take() claims its prepared listing and wraps its own subfolders in a new Upcoming,
 * passOver() drops it, and the destructor drops any not reached. A name that comes out of turn is
 * neither taken nor dropped.
 */
#include "Upcoming.hpp"

#include "Prepared.hpp"
#include "ReadAheadPool.hpp"

#include <span>
#include <utility>

Upcoming::Upcoming(ReadAheadPool& pool, std::vector<std::shared_ptr<ReadAheadFolder>> folders)
    : m_pool(&pool), m_folders(std::move(folders)) {}

// Swapping lets the other object's destructor drop the folders this one held before.
Upcoming& Upcoming::operator=(Upcoming&& other) noexcept {
    std::swap(m_pool, other.m_pool);
    std::swap(m_folders, other.m_folders);
    std::swap(m_next, other.m_next);
    return *this;
}

Upcoming::~Upcoming() {
    // Subfolders the walk did not enter need no preparing.
    if (m_next < m_folders.size())
        m_pool->drop(std::span(m_folders).subspan(m_next));
}

bool Upcoming::take(std::string_view name, Prepared* prepared) {
    // Past the end, or for a name out of turn, m_next stays put.
    if (m_next >= m_folders.size())
        return false;
    if (m_folders[m_next]->name() != name)
        return false;
    // m_next advances before the claim, so a folder the pool cannot hand over whole is never
    // offered again.
    std::shared_ptr<ReadAheadFolder> taken = std::move(m_folders[m_next++]);
    std::vector<std::shared_ptr<ReadAheadFolder>> subfolders;
    if (!m_pool->claim(taken, &prepared->listing, &subfolders, &prepared->subfoldersKnown))
        return false;
    prepared->subfolders = Upcoming(*m_pool, std::move(subfolders));
    return true;
}

void Upcoming::passOver(std::string_view name) {
    if (m_next >= m_folders.size() || m_folders[m_next]->name() != name)
        return;
    m_pool->drop(std::span(m_folders).subspan(m_next, 1));
    // The slot is emptied and passed, so the destructor's drop starts after it.
    m_folders[m_next++].reset();
}

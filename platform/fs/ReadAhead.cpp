/*
 * Ties one walk to the shared pool. A flag shared with every job of the walk tells the threads
 * when the walk ends. Each Folder keeps its subfolders' jobs in order and hands them back to the
 * pool as the walk takes them, passes over them or leaves them behind.
 */
#include "ReadAhead.hpp"

#include "ReadAheadPool.hpp"
#include "SearchReadAhead.hpp"

#include <new>
#include <span>
#include <utility>

namespace {

std::atomic<bool> g_enabled{true};

} // namespace

void setSearchReadAhead(bool enabled) {
    g_enabled.store(enabled, std::memory_order_relaxed);
}
bool searchReadAhead() {
    return g_enabled.load(std::memory_order_relaxed);
}
std::uint64_t searchReadAheadServed() {
    return ReadAheadPool::shared().served();
}

bool ReadAhead::available() {
    return searchReadAhead() && ReadAheadPool::shared().threads() > 0;
}

std::size_t ReadAhead::descriptorsHeld() {
    return ReadAheadPool::shared().descriptorsHeld();
}

std::unique_ptr<ReadAhead> ReadAhead::forWalk(std::size_t descriptors) {
    ReadAheadPool& pool = ReadAheadPool::shared();
    pool.allowDescriptors(descriptors);
    // The allowance is set even for 0, which leaves the threads no descriptors to begin jobs with.
    return descriptors > 0 ? std::make_unique<ReadAhead>(pool) : nullptr;
}

ReadAhead::ReadAhead(ReadAheadPool& pool)
    : m_pool(pool), m_ended(std::make_shared<std::atomic<bool>>(false)) {}

ReadAhead::~ReadAhead() {
    // A walk that ends leaves the threads nothing to do.
    m_pool.endWalk(*m_ended);
}

ReadAhead::Folder::~Folder() {
    dropRest();
}

void ReadAhead::Folder::dropRest() {
    // Subfolders the walk did not enter need no preparing.
    if (m_subfolders && m_next < m_subfolders->size())
        m_pool->drop(std::span(*m_subfolders).subspan(m_next));
}

void ReadAhead::announce(Folder& folder, const std::string& path, const EntryInfo& self,
                         int folderFd, const Listing& whole) {
    folder.m_pool = &m_pool;
    try {
        // On allocation failure the folder gets an empty list of jobs, so its subfolders count as
        // known but none can be taken.
        folder.m_subfolders = m_pool.expand(m_ended, path, self, folderFd, whole);
    } catch (const std::bad_alloc&) {
        // The walk reads them itself.
        folder.m_subfolders.emplace();
    }
}

std::shared_ptr<ReadAheadJob>* ReadAhead::Folder::nextIn(std::string_view name) {
    if (!m_subfolders || m_next >= m_subfolders->size())
        return nullptr;
    std::shared_ptr<ReadAheadJob>& job = (*m_subfolders)[m_next];
    // Only the job next in line is matched: a differing name gives null and leaves m_next
    // unchanged.
    return job->name() == name ? &job : nullptr;
}

bool ReadAhead::take(Folder& parent, std::string_view name, Folder& child) {
    std::shared_ptr<ReadAheadJob>* next = parent.nextIn(name);
    if (!next)
        return false;
    const std::shared_ptr<ReadAheadJob> job = std::move(*next);
    // Advanced before claiming, so even a failed claim uses up the job and dropRest skips it.
    ++parent.m_next;
    child.m_pool = &m_pool;
    return m_pool.claim(job, &child.m_listing, &child.m_subfolders);
}

void ReadAhead::passOver(Folder& parent, std::string_view name) {
    std::shared_ptr<ReadAheadJob>* next = parent.nextIn(name);
    if (!next)
        return;
    m_pool.drop(std::span(next, 1));
    // Emptied after dropping, so the slot no longer holds the job; it goes with its last holder.
    next->reset();
    ++parent.m_next;
}

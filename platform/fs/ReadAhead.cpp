#include "ReadAhead.hpp"

#include "DescriptorBudget.hpp"
#include "ReadAheadPool.hpp"
#include "SearchReadAhead.hpp"

#include <atomic>
#include <new>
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

ReadAhead::WalkStart ReadAhead::forNewWalk(std::size_t walkHeld, std::size_t walkLeast,
                                           std::size_t walkMost) {
    ReadAheadPool& pool = ReadAheadPool::shared();
    const DescriptorShares shares = DescriptorBudget::forNewWalk(
        walkHeld + pool.descriptorsHeld(),
        {walkLeast, walkMost, ReadAheadPool::kFewestDescriptors, ReadAheadPool::kMostDescriptors});
    const bool enabled = searchReadAhead() && pool.threads() > 0 &&
                         shares.readAhead >= ReadAheadPool::kFewestDescriptors;
    pool.allowDescriptors(enabled ? shares.readAhead : 0);
    return {enabled ? std::make_shared<ReadAhead>(pool) : nullptr, shares.walk};
}

ReadAhead::ReadAhead(ReadAheadPool& pool)
    : m_pool(pool), m_walk(std::make_shared<ReadAheadWalk>()) {}

ReadAhead::~ReadAhead() {
    // A walk that ends leaves the threads nothing to do.
    m_pool.endWalk(*m_walk);
}

Upcoming ReadAhead::announce(const std::string& path, const EntryInfo& self, int folderFd,
                             const Listing& listing) {
    try {
        return Upcoming(m_pool, m_pool.expand(m_walk, path, self, folderFd, listing));
    } catch (const std::bad_alloc&) {
        // The walk reads them itself.
        return Upcoming();
    }
}

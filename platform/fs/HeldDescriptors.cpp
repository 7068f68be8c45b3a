/*
 * Keeps a holder's count of the pool's descriptors in step with the pool, taking or giving back
 * the difference.
 */
#include "HeldDescriptors.hpp"

#include "ReadAheadPool.hpp"

#include <utility>

HeldDescriptors::HeldDescriptors(HeldDescriptors&& other) noexcept
    : fd(std::move(other.fd)), m_pool(other.m_pool), m_count(std::exchange(other.m_count, 0)),
      m_shared(other.m_shared) {}

HeldDescriptors::~HeldDescriptors() {
    fd.reset();
    m_pool.giveDescriptors(m_count, m_shared);
}

bool HeldDescriptors::keep(std::size_t count) {
    if (m_count < count) {
        if (!m_pool.takeDescriptors(count - m_count))
            return false;
    } else {
        m_pool.giveDescriptors(m_count - count);
    }
    m_count = count;
    return true;
}

#include "IRefCounted.hpp"

IRefCounted::~IRefCounted() = default;

void IRefCounted::addRef() {
    // A new reference is made from one already held, so no ordering is needed.
    m_useCount.fetch_add(1, std::memory_order_relaxed);
}

void IRefCounted::removeRef() {
    // Release publishes this thread's writes to the object; the thread that
    // drops the last reference acquires them all before it destroys it.
    if (m_useCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

std::uint32_t IRefCounted::useCount() const {
    return m_useCount.load(std::memory_order_acquire);
}

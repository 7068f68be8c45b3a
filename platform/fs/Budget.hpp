#pragma once

// A bound on what the layer holds of one thing: the bytes one thread's
// searches keep in records of folders, and the read-ahead's bytes and
// descriptors. Whatever is held is taken here first, and a take that would
// pass the limit takes nothing, so the limit holds at every moment; a limit
// lowered below what is held lets nothing more be taken until enough is given
// back. What one holder has of it is a BudgetHold (BudgetHold.hpp).
//
// Threading: not locked itself; a budget that threads share is taken from and
// given back to under its keeper's mutex.

#include <algorithm>
#include <cstddef>

class Budget {
public:
    explicit Budget(std::size_t limit) : m_limit(limit) {}
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

    bool hasRoom(std::size_t count) const { return count <= m_limit && m_held <= m_limit - count; }
    // Takes `count` if there is room for it: false, taking nothing, if not.
    bool take(std::size_t count) {
        if (!hasRoom(count))
            return false;
        m_held += count;
        m_highWater = std::max(m_highWater, m_held);
        return true;
    }
    void give(std::size_t count) { m_held -= count; }

    std::size_t held() const { return m_held; }
    std::size_t limit() const { return m_limit; }
    void setLimit(std::size_t limit) { m_limit = limit; }
    // The most ever held at once.
    std::size_t highWater() const { return m_highWater; }

private:
    std::size_t m_limit;
    std::size_t m_held = 0;
    std::size_t m_highWater = 0;
};

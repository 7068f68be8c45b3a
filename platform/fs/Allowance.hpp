#pragma once

// What is held of one of the read-ahead's budgets (bytes, descriptors), and
// its limit. Whatever is held is taken here first, and a take that would pass
// the limit takes nothing, so the limit holds at every moment; a limit
// lowered below what is held lets nothing more be taken until enough is
// given back.
//
// Threading: not locked itself; its owner's mutex guards it.

#include <algorithm>
#include <cstddef>

class Allowance {
public:
    explicit Allowance(std::size_t limit) : m_limit(limit) {}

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

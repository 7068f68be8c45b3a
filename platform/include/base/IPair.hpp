#pragma once

// Two signed 32-bit coordinates, the base of points and sizes.

#include <cstdint>

class IPair {
public:
    using Coord = std::int32_t;

    constexpr IPair() = default;
    constexpr IPair(Coord coord1, Coord coord2) : m_coord1(coord1), m_coord2(coord2) {}

    constexpr Coord coord1() const { return m_coord1; }
    constexpr Coord coord2() const { return m_coord2; }

    // Component-wise minimum and maximum of this pair and another.
    constexpr IPair minimum(const IPair& other) const {
        return IPair(m_coord1 < other.m_coord1 ? m_coord1 : other.m_coord1,
                     m_coord2 < other.m_coord2 ? m_coord2 : other.m_coord2);
    }
    constexpr IPair maximum(const IPair& other) const {
        return IPair(m_coord1 > other.m_coord1 ? m_coord1 : other.m_coord1,
                     m_coord2 > other.m_coord2 ? m_coord2 : other.m_coord2);
    }

    friend constexpr bool operator==(const IPair&, const IPair&) = default;

private:
    Coord m_coord1 = 0;
    Coord m_coord2 = 0;
};

#pragma once

// A point in pixels: x to the right, y upwards from the lower-left corner of the
// window it belongs to (or of the desktop, for a frame).

#include "IPair.hpp"

class IPoint : public IPair {
public:
    constexpr IPoint() = default;
    constexpr IPoint(Coord x, Coord y) : IPair(x, y) {}
    constexpr explicit IPoint(const IPair& pair) : IPair(pair) {}

    constexpr Coord x() const { return coord1(); }
    constexpr Coord y() const { return coord2(); }
};

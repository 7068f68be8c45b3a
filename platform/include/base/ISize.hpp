#pragma once

// A width and a height in pixels.

#include "IPair.hpp"

class ISize : public IPair {
public:
    constexpr ISize() = default;
    constexpr ISize(Coord width, Coord height) : IPair(width, height) {}
    constexpr explicit ISize(const IPair& pair) : IPair(pair) {}

    constexpr Coord width() const { return coord1(); }
    constexpr Coord height() const { return coord2(); }
};

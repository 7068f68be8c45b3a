#pragma once

// A rectangle given by two corners, in either order: the lower-left corner is
// their component-wise minimum and the upper-right their maximum. The
// upper-right corner lies just outside: (50, 135) to (175, 155) covers the
// columns 50 to 174 and the rows 135 to 154.

#include "IPoint.hpp"
#include "ISize.hpp"

class IRectangle {
public:
    using Coord = IPair::Coord;

    constexpr IRectangle() = default;
    constexpr IRectangle(const IPoint& corner1, const IPoint& corner2)
        : m_bottomLeft(corner1.minimum(corner2)), m_topRight(corner1.maximum(corner2)) {}
    constexpr IRectangle(const IPoint& bottomLeft, const ISize& size)
        : IRectangle(bottomLeft,
                     IPoint(bottomLeft.x() + size.width(), bottomLeft.y() + size.height())) {}

    constexpr IPoint bottomLeft() const { return m_bottomLeft; }
    constexpr IPoint topRight() const { return m_topRight; }
    constexpr Coord left() const { return m_bottomLeft.x(); }
    constexpr Coord bottom() const { return m_bottomLeft.y(); }
    constexpr Coord right() const { return m_topRight.x(); }
    constexpr Coord top() const { return m_topRight.y(); }
    constexpr Coord width() const { return right() - left(); }
    constexpr Coord height() const { return top() - bottom(); }
    constexpr ISize size() const { return ISize(width(), height()); }

    friend constexpr bool operator==(const IRectangle&, const IRectangle&) = default;

private:
    IPoint m_bottomLeft;
    IPoint m_topRight;
};

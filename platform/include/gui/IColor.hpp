#pragma once

// A colour as red, green and blue, each 0 to 255. Made from RGB values, or from
// an index of the platform's colour table; this layer's table holds the one
// index the program uses, 15, pale grey (204, 204, 204). An index below -2
// raises IInvalidParameter, and so does an index the table does not hold.

#include <cstdint>

class IColor {
public:
    static constexpr long paleGray = 15;

    explicit IColor(long colorIndex);
    constexpr IColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : m_red(red), m_green(green), m_blue(blue) {}

    constexpr std::uint8_t redMix() const { return m_red; }
    constexpr std::uint8_t greenMix() const { return m_green; }
    constexpr std::uint8_t blueMix() const { return m_blue; }

    friend constexpr bool operator==(const IColor&, const IColor&) = default;

private:
    std::uint8_t m_red = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_blue = 0;
};

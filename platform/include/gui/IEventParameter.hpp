#pragma once

// One 32-bit parameter of a window event, readable whole or as its two 16-bit
// halves.

#include <cstdint>

class IEventParameter {
public:
    constexpr IEventParameter(std::uint32_t value = 0) : m_value(value) {}

    constexpr std::uint32_t asUnsignedLong() const { return m_value; }
    // The low and the high 16 bits.
    constexpr std::uint16_t number1() const { return std::uint16_t(m_value & 0xFFFF); }
    constexpr std::uint16_t number2() const { return std::uint16_t(m_value >> 16); }

private:
    std::uint32_t m_value;
};

using IEventParameter1 = IEventParameter;
using IEventParameter2 = IEventParameter;

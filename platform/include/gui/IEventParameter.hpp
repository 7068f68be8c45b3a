#pragma once

// One 32-bit parameter of a window event, readable whole or as its low 16
// bits.

#include <cstdint>

class IEventParameter {
public:
    constexpr IEventParameter(std::uint32_t value = 0) : m_value(value) {}

    constexpr std::uint32_t asUnsignedLong() const { return m_value; }
    // The low 16 bits.
    constexpr std::uint16_t number1() const { return std::uint16_t(m_value & 0xFFFF); }

private:
    std::uint32_t m_value;
};

using IEventParameter1 = IEventParameter;
using IEventParameter2 = IEventParameter;

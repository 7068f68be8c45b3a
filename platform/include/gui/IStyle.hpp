#pragma once

// A window style: a pair of unsigned 32-bit words. The style word goes to the
// platform window, the extension word is read by the class library itself.
// Styles combine by OR, word by word. Each window class has a style type of
// its own (the tag), so that one class's styles cannot be given to another.

#include <cstdint>

template <typename Tag> class IStyle {
public:
    constexpr IStyle() = default;
    constexpr IStyle(std::uint32_t styleWord, std::uint32_t extensionWord)
        : m_style(styleWord), m_extension(extensionWord) {}

    constexpr std::uint32_t asUnsignedLong() const { return m_style; }

    constexpr bool contains(const IStyle& other) const {
        return (m_style & other.m_style) == other.m_style &&
               (m_extension & other.m_extension) == other.m_extension;
    }

    friend constexpr IStyle operator|(const IStyle& left, const IStyle& right) {
        return IStyle(left.m_style | right.m_style, left.m_extension | right.m_extension);
    }
    IStyle& operator|=(const IStyle& other) { return *this = *this | other; }

    friend constexpr bool operator==(const IStyle&, const IStyle&) = default;

private:
    std::uint32_t m_style = 0;
    std::uint32_t m_extension = 0;
};

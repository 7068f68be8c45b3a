#pragma once

// The class library's text type, as far as the program uses it.
//
// Caveats:
// - A text is a run of bytes; no code page or encoding is assumed.
// - Conversion to characters gives the text's own zero-ended bytes, valid while
//   the text lives and is not changed.
// - Numbers are written as plain decimal: no sign for unsigned values, no
//   leading zeros, no separators; a 128-bit number as exactly as any other.
// - Copies are independent values; any thread may use its own copy.

#include <cstdint>
#include <string>
#include <string_view>

class IString {
public:
    IString() = default;
    IString(const char* text);
    IString(std::string_view text);
    IString(std::string text);
    IString(unsigned long value);
    IString(unsigned long long value);
    IString(unsigned __int128 value);
    IString(unsigned int value);
    IString(int value);

    const char* c_str() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }
    std::string_view view() const { return m_text; }
    const std::string& str() const { return m_text; }
    std::size_t length() const { return m_text.size(); }
    std::size_t size() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }

    IString& operator+=(const IString& other);
    IString& operator+=(const char* text);

    friend IString operator+(const IString& left, const IString& right);
    friend IString operator+(const IString& left, const char* right);
    friend IString operator+(const char* left, const IString& right);

    friend bool operator==(const IString& left, const IString& right) = default;
    friend bool operator==(const IString& left, const char* right) { return left.m_text == right; }

private:
    std::string m_text;
};

#include "IString.hpp"

#include <charconv>
#include <utility>

namespace {

template <typename Number> std::string decimal(Number value) {
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // 24 bytes hold any 64-bit number
    return std::string(digits, end);
}

// By hand: strict C++ gives to_chars no 128-bit overload.
std::string decimal(unsigned __int128 value) {
    char digits[40]; // 2^128 - 1 has 39
    char* start = digits + sizeof digits;
    do {
        *--start = static_cast<char>('0' + static_cast<int>(value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(start, digits + sizeof digits);
}

} // namespace

IString::IString(const char* text) : m_text(text ? text : "") {}
IString::IString(std::string_view text) : m_text(text) {}
IString::IString(std::string text) : m_text(std::move(text)) {}
IString::IString(unsigned long value) : m_text(decimal(value)) {}
IString::IString(unsigned long long value) : m_text(decimal(value)) {}
IString::IString(unsigned __int128 value) : m_text(decimal(value)) {}
IString::IString(unsigned int value) : m_text(decimal(value)) {}
IString::IString(int value) : m_text(decimal(value)) {}

IString& IString::operator+=(const IString& other) {
    m_text += other.m_text;
    return *this;
}

IString& IString::operator+=(const char* text) {
    if (text)
        m_text += text;
    return *this;
}

namespace {

// A joined text takes exactly the room it needs: the walk holds two paths per
// level of a tree that may be thousands of levels deep.
IString joined(std::string_view left, std::string_view right) {
    std::string text;
    text.reserve(left.size() + right.size());
    text.append(left);
    text.append(right);
    return IString(std::move(text));
}

} // namespace

IString operator+(const IString& left, const IString& right) {
    return joined(left.view(), right.view());
}

IString operator+(const IString& left, const char* right) {
    return joined(left.view(), right ? std::string_view(right) : std::string_view());
}

IString operator+(const char* left, const IString& right) {
    return joined(left ? std::string_view(left) : std::string_view(), right.view());
}

/*
 * Keeps text in a std::string. The number constructors write decimal digits through to_chars, and
 * each + operator copies its left side and appends the right one. A null const char* counts as
 * empty text, both when constructing and with +=.
 */
#include "IString.hpp"

#include <charconv>
#include <utility>

namespace {

template <typename Number> std::string decimal(Number value) {
    // The longest 64-bit value in decimal needs 20 characters, for example 18446744073709551615,
    // so 24 bytes always fit.
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // 24 bytes hold any 64-bit number
    return std::string(digits, end);
}

} // namespace

IString::IString(const char* text) : m_text(text ? text : "") {}
IString::IString(std::string_view text) : m_text(text) {}
IString::IString(std::string text) : m_text(std::move(text)) {}
IString::IString(unsigned long value) : m_text(decimal(value)) {}
IString::IString(unsigned long long value) : m_text(decimal(value)) {}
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

IString operator+(const IString& left, const IString& right) {
    IString result(left);
    result += right;
    return result;
}

IString operator+(const IString& left, const char* right) {
    IString result(left);
    result += right;
    return result;
}

// A null left side becomes empty text through the const char* constructor.
IString operator+(const char* left, const IString& right) {
    IString result(left);
    result += right;
    return result;
}

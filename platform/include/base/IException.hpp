#pragma once

// Root of the class library's exceptions. The program catches none of them;
// one that escapes main ends the process with its text on standard error and
// exit code 3.

#include <stdexcept>
#include <string>

class IException : public std::runtime_error {
public:
    explicit IException(const std::string& text) : std::runtime_error(text) {}
    const char* text() const noexcept { return what(); }
};

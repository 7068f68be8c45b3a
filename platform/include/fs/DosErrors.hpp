#pragma once

// Return codes of the control program's calls, with the original platform's
// numbers. What each system error becomes is decided in one table, in
// dosErrorFromErrno.

#include <cstdint>

using APIRET = std::uint32_t;

inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
inline constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
inline constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr APIRET ERROR_ACCESS_DENIED = 5;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;
inline constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr APIRET ERROR_NO_MORE_FILES = 18;
inline constexpr APIRET ERROR_NOT_READY = 21;
inline constexpr APIRET ERROR_READ_FAULT = 30;
inline constexpr APIRET ERROR_GEN_FAILURE = 31;
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
inline constexpr APIRET ERROR_INVALID_LEVEL = 124;
inline constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;

// The return code for a system error number; ERROR_GEN_FAILURE for one the
// table does not name.
APIRET dosErrorFromErrno(int error);

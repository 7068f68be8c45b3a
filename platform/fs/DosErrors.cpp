/*
 * Turns errno values into the file API's return codes through one table, searched in order. Any
 * value it does not list becomes ERROR_GEN_FAILURE.
 */
#include "DosErrors.hpp"

#include <cerrno>

namespace {

struct ErrnoCode {
    int error;
    APIRET code;
};

// The one place where system errors become return codes.
constexpr ErrnoCode kErrnoCodes[] = {
    {0, NO_ERROR},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {ESTALE, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {ENXIO, ERROR_NOT_READY},
    {ENODEV, ERROR_NOT_READY},
    {EIO, ERROR_READ_FAULT},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EFAULT, ERROR_INVALID_PARAMETER},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
};

} // namespace

APIRET dosErrorFromErrno(int error) {
    for (const auto& entry : kErrnoCodes)
        if (entry.error == error)
            return entry.code;
    // Several errors share a code: ELOOP and ESTALE both give ERROR_PATH_NOT_FOUND.
    return ERROR_GEN_FAILURE;
}

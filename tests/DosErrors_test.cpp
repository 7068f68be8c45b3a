/*
 * Checks that dosErrorFromErrno gives each errno value its return code, with several errno values
 * sharing one code and zero giving NO_ERROR.
 */
#include "DosErrors.hpp"

#include <gtest/gtest.h>

#include <cerrno>

TEST(DosErrors, SystemErrorsMapToTheirReturnCodes) {
    struct Case {
        int error;
        APIRET code;
    };
    const Case cases[] = {
        {0, NO_ERROR},
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {ELOOP, ERROR_PATH_NOT_FOUND},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EBADF, ERROR_INVALID_HANDLE},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {EIO, ERROR_READ_FAULT},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {EXDEV, ERROR_GEN_FAILURE},
        {-1, ERROR_GEN_FAILURE},
    };
    // Values without a code of their own, EXDEV and even -1, fall to ERROR_GEN_FAILURE; the errno
    // is printed with any mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(dosErrorFromErrno(c.error), c.code) << c.error;
}

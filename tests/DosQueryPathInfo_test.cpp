/*
 * Checks what DosQueryPathInfo reports for folders, files, links and failing paths, and which
 * folders deny access to an unprivileged caller. The query helper makes one standard-level call
 * and keeps the attributes only when it succeeds, so each case compares a code and an attribute
 * word. The access tests run the call in a child as nobody and read back its exit code.
 */
#include "AsNobody.hpp"
#include "DosFileSystem.hpp"
#include "TempTree.hpp"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

struct Query {
    APIRET code;
    ULONG attrFile;
};

Query query(const std::string& path, ULONG level = FIL_STANDARD,
            ULONG length = sizeof(FILESTATUS3)) {
    FILESTATUS3 status{};
    // Preset so that a success which never wrote attrFile would not pass for the expected
    // attributes.
    status.attrFile = 0xdead;
    const APIRET code = DosQueryPathInfo(path.c_str(), level, &status, length);
    // On failure 0 is returned in place of attrFile, whatever the call left there.
    return {code, code == NO_ERROR ? status.attrFile : 0};
}

} // namespace

TEST(DosQueryPathInfo, TellsFoldersAndFailures) {
    TempTree tree;
    tree.makeFolder("folder");
    tree.makeFolder(".hidden");
    tree.makeFile("file", 3);
    tree.makeLink("linkToFolder", "folder");
    tree.makeLink("dangling", "missing");
    const std::string deep = tree.makeChain("folder", 2500, "d");
    struct Case {
        std::string path;
        APIRET code;
        ULONG attrFile;
    };
    // A trailing slash or a path below a file gives ERROR_PATH_NOT_FOUND, and a path below a
    // missing name gives ERROR_FILE_NOT_FOUND; links are followed, so a dangling one is not found;
    // an empty path is not found either; a 256-character component exceeds the name range.
    const Case cases[] = {
        {tree.path("folder"), NO_ERROR, FILE_DIRECTORY},
        {tree.path("folder") + "/", NO_ERROR, FILE_DIRECTORY},
        {tree.path(".hidden"), NO_ERROR, FILE_DIRECTORY | FILE_HIDDEN},
        {tree.path("file"), NO_ERROR, FILE_NORMAL},
        {tree.path("linkToFolder"), NO_ERROR, FILE_DIRECTORY},
        {tree.path("dangling"), ERROR_FILE_NOT_FOUND, 0},
        {tree.path("missing"), ERROR_FILE_NOT_FOUND, 0},
        {"", ERROR_FILE_NOT_FOUND, 0},
        {tree.path("file") + "/", ERROR_PATH_NOT_FOUND, 0},
        {tree.path("file/below"), ERROR_PATH_NOT_FOUND, 0},
        {tree.path("missing/below"), ERROR_FILE_NOT_FOUND, 0},
        {tree.path(std::string(256, 'n')), ERROR_FILENAME_EXCED_RANGE, 0},
        // Longer than the system's own limit, within the layer's.
        {tree.path(deep), NO_ERROR, FILE_DIRECTORY},
        {tree.path(deep) + "/missing", ERROR_FILE_NOT_FOUND, 0},
        {"/" + std::string(DOS_MAX_PATH, 'x'), ERROR_FILENAME_EXCED_RANGE, 0},
    };
    for (const auto& c : cases) {
        const Query got = query(c.path);
        EXPECT_EQ(got.code, c.code) << c.path.substr(0, 200);
        EXPECT_EQ(got.attrFile, c.attrFile) << c.path.substr(0, 200);
    }
    // Only the standard level is accepted here, and a buffer one byte short of FILESTATUS3
    // overflows.
    EXPECT_EQ(query(tree.path("folder"), FIL_QUERYEASIZE).code, ERROR_INVALID_LEVEL);
    EXPECT_EQ(query(tree.path("folder"), FIL_STANDARD, sizeof(FILESTATUS3) - 1).code,
              ERROR_BUFFER_OVERFLOW);
}

TEST(DosQueryPathInfo, FolderBehindALockedOneIsAccessDenied) {
    SKIP_UNLESS_ROOT();
    TempTree tree;
    // Root creates the folder with mode 0700, so nobody cannot search it and the folder inside
    // stays out of reach.
    tree.makeFolder("locked", 0700);
    tree.makeFolder("locked/inside");
    const std::string path = tree.path("locked/inside");
    const int code = testsupport::inChildAsNobody(
        [](const void* context) {
            FILESTATUS3 status{};
            return static_cast<int>(DosQueryPathInfo(static_cast<const char*>(context),
                                                     FIL_STANDARD, &status, sizeof status));
        },
        path.c_str());
    EXPECT_EQ(code, static_cast<int>(ERROR_ACCESS_DENIED));
}

// A folder must be listable to pass; files keep their meaning, whatever their
// permissions; search permission alone is not needed.
TEST(DosQueryPathInfo, FolderThatCannotBeListedIsAccessDenied) {
    SKIP_UNLESS_ROOT();
    TempTree tree;
    tree.makeFolder("open");
    tree.makeFolder("locked", 0700);
    tree.makeFolder("readOnly", 0744);
    tree.makeFolder("searchOnly", 0711);
    tree.makeFolder("searchOnly/inside");
    tree.makeFile("privateFile", 3);
    tree.setMode("privateFile", 0600);
    tree.makeLink("linkToLocked", "locked");
    // The child's exit code: the return code, or for success one of these.
    constexpr int kFolder = 250;
    constexpr int kFile = 251;
    struct Case {
        std::string path;
        int expected;
    };
    // Read without search (0744) still passes; search without read (0711) is denied for the folder
    // itself yet lets the folder inside be reached; a link to the locked folder is followed and
    // denied; the 0600 file is still reported as a file.
    const Case cases[] = {
        {tree.path("open"), kFolder},
        {tree.path("locked"), int(ERROR_ACCESS_DENIED)},
        {tree.path("locked") + "/", int(ERROR_ACCESS_DENIED)},
        {tree.path("linkToLocked"), int(ERROR_ACCESS_DENIED)},
        {tree.path("readOnly"), kFolder},
        {tree.path("searchOnly"), int(ERROR_ACCESS_DENIED)},
        {tree.path("searchOnly/inside"), kFolder},
        {tree.path("privateFile"), kFile},
    };
    for (const Case& c : cases) {
        const int got = testsupport::inChildAsNobody(
            [](const void* context) {
                FILESTATUS3 status{};
                const APIRET code = DosQueryPathInfo(static_cast<const char*>(context),
                                                     FIL_STANDARD, &status, sizeof status);
                if (code != NO_ERROR)
                    return static_cast<int>(code);
                // Success is folded into kFolder or kFile by FILE_DIRECTORY, since only an int
                // comes back.
                return (status.attrFile & FILE_DIRECTORY) ? kFolder : kFile;
            },
            c.path.c_str());
        EXPECT_EQ(got, c.expected) << c.path;
    }
}

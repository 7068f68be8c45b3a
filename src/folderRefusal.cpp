/*
 * Queries the path's standard information and turns a failed query, or an answer without the
 * folder attribute, into an error box's title and message.
 */
#include "folderRefusal.hpp"

#include "DosFileSystem.hpp"

std::optional<FolderRefusal> folderRefusal(const char* folder) {
    FILESTATUS3 status{};
    unsigned long rc = DosQueryPathInfo(folder, FIL_STANDARD, &status, sizeof status);
    if (rc != 0) {
        // A missing path gives return code 2, so its title reads "Usage error: return code 2".
        return FolderRefusal{IString("Usage error: return code ") + IString(rc),
                             IString("Please check that ") + folder +
                                 " exists and may be accessed."};
    }
    if ((status.attrFile & FILE_DIRECTORY) == 0) {
        return FolderRefusal{"Usage error: Invalid folder", "Please use a folder as the argument."};
    }
    return std::nullopt;
}

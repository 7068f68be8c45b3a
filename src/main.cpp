// For now the program walks its one folder argument and prints the four figures.

#include "DosFileSystem.hpp"
#include "ScanCounters.hpp"
#include "scanFolder.hpp"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s <Folder>\n", argv[0]);
        return 1;
    }
    FILESTATUS3 status{};
    const APIRET rc = DosQueryPathInfo(argv[1], FIL_STANDARD, &status, sizeof status);
    if (rc != NO_ERROR) {
        std::fprintf(stderr, "Usage error: return code %u\n", static_cast<unsigned>(rc));
        return 0;
    }
    if (!(status.attrFile & FILE_DIRECTORY)) {
        std::fprintf(stderr, "Usage error: Invalid folder\n");
        return 0;
    }
    scanFolder(argv[1]);
    std::puts(scanCountersText().c_str());
    return 0;
}

// Descriptors 0, 1 and 2 are open before anything else in the process opens a
// file. A process started with one of them closed (`2>&-`, as some launchers
// start programs) would otherwise hand that number to the first file it opens,
// the window system's connection for one, and every warning meant for standard
// error would be written into it.

#include <cerrno>

#include <fcntl.h>  // open, fcntl
#include <unistd.h> // dup2, close

namespace {

void openStandardDescriptors(int, char**, char**) {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is taken, which is this one: those below it
        // are open by now.
        const int opened = open("/dev/null", O_RDWR);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

} // namespace

// In the executable's pre-initialisation array, which runs before the
// initialisers of every shared library, Qt's and the C++ library's included.
// The build names this symbol as undefined, so that the linker always takes
// this file from the library.
extern "C" {
extern void (*const diskusage_standardDescriptors)(int, char**, char**);
__attribute__((used, section(".preinit_array"))) void (*const diskusage_standardDescriptors)(
    int, char**, char**) = openStandardDescriptors;
}

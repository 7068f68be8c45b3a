// make_tree ROOT FILES FOLDERS CHAIN: makes the benchmark's tree in ROOT, which
// must not exist: FOLDERS folders in two levels below ROOT/tree, FILES files
// spread evenly over them with sizes from 0 to 64 KiB (holes, so the tree costs
// little disk), and ROOT/chain, CHAIN folders nested one in the other. The same
// arguments always give the same tree.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_tree: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

void makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0)
        fail(path);
}

void makeFile(int folderFd, const char* name, off_t size) {
    int fd = openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ftruncate(fd, size) != 0)
        fail(name);
    close(fd);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "Usage: %s ROOT FILES FOLDERS CHAIN\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const long files = std::atol(argv[2]);
    const long folders = std::max(1L, std::atol(argv[3]));
    const long chain = std::atol(argv[4]);

    makeFolder(root);
    makeFolder(root + "/tree");
    // Two levels: `top` folders, each holding its share of the others.
    const long top = std::max(1L, static_cast<long>(std::sqrt(static_cast<double>(folders))));
    std::uint64_t seed = 12345;
    long made = 0;
    long filesMade = 0;
    char name[64];
    for (long t = 0; t < top && made < folders; ++t) {
        const std::string topPath = root + "/tree/top" + std::to_string(t);
        makeFolder(topPath);
        long inside = (folders - top) / top + (t < (folders - top) % top ? 1 : 0);
        for (long s = -1; s < inside && made < folders; ++s) {
            const std::string path = s < 0 ? topPath : topPath + "/sub" + std::to_string(s);
            if (s >= 0)
                makeFolder(path);
            ++made;
            int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                fail(path);
            const long share = files / folders + (made <= files % folders ? 1 : 0);
            for (long f = 0; f < share; ++f, ++filesMade) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                std::snprintf(name, sizeof name, "file%06ld.dat", filesMade);
                makeFile(fd, name, static_cast<off_t>((seed >> 33) % 65536));
            }
            close(fd);
        }
    }

    makeFolder(root + "/chain");
    int fd = open((root + "/chain").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (long level = 0; fd >= 0 && level < chain; ++level) {
        if (mkdirat(fd, "d", 0755) != 0)
            fail("chain");
        int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    if (fd < 0)
        fail("chain");
    close(fd);
    std::printf("%ld files in %ld folders, and a chain of %ld\n", filesMade, made, chain);
    return 0;
}

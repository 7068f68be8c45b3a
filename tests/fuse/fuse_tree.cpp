// fuse_tree DESCRIPTION MOUNTPOINT: serves the folder tree that DESCRIPTION
// describes on MOUNTPOINT, read-only, in the foreground, until it is
// unmounted. The tests mount it to walk what no disk file system holds: names
// up to the 1,024 bytes the kernel passes a FUSE server, and folders that
// contain themselves, as sshfs -o follow_symlinks shows a link to an ancestor.
//
// DESCRIPTION holds one entry a line, its fields separated by tabs:
//
//   folder PATH [SIZE]    a folder, of SIZE bytes (4096 if not given)
//   file PATH SIZE        a file of SIZE bytes, all zeros
//   alias PATH TARGET     a folder entry that stands for the folder TARGET:
//                         the same inode, size and entries, so that a path
//                         through an alias of an ancestor never ends
//
// PATH names the entry from the root, its names joined by "/"; its folder must
// come before it. TARGET is a folder's PATH, empty for the root. A folder lists
// ".", "..", then its entries in the order of their lines. Every entry has its
// own inode number (the root 1), given to the kernel as st_ino; no entry has
// extended attributes. A description that cannot be read ends the server with
// exit code 2, on the line it could not take.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kDefaultFolderSize = 4096;

struct Node {
    bool folder = false;
    std::uint64_t size = 0;
    // An alias is an entry whose node is another folder's.
    std::vector<std::pair<std::string, std::size_t>> entries;
    std::unordered_map<std::string, std::size_t> byName;
};

// The tree, read once before the mount and never changed: the threads of the
// server's loop read it without a lock. Node 0 is the root.
std::vector<Node> tree(1, Node{true, kDefaultFolderSize, {}, {}});

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The node a path names: relative to the root, or from the server's "/".
std::optional<std::size_t> resolve(std::string_view path) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::size_t node = 0;
    if (path.empty())
        return node;
    for (std::string_view name : split(path, '/')) {
        const Node& folder = tree[node];
        const auto found = folder.byName.find(std::string(name));
        if (!folder.folder || found == folder.byName.end())
            return std::nullopt;
        node = found->second;
    }
    return node;
}

// The folder that holds PATH's last name, and that name.
std::pair<std::optional<std::size_t>, std::string> parentAndName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {0, std::string(path)};
    return {resolve(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

std::uint64_t number(std::string_view text) {
    std::size_t used = 0;
    const std::string digits(text);
    const unsigned long long value = std::stoull(digits, &used);
    if (used != digits.size())
        throw std::invalid_argument("not a number: " + digits);
    return value;
}

void addEntry(std::string_view path, std::size_t node) {
    auto [parent, name] = parentAndName(path);
    if (!parent || !tree[*parent].folder)
        throw std::invalid_argument("no folder holds " + std::string(path));
    if (name.empty() || name == "." || name == "..")
        throw std::invalid_argument("not a name: " + name);
    Node& folder = tree[*parent];
    if (!folder.byName.emplace(name, node).second)
        throw std::invalid_argument("listed twice: " + std::string(path));
    folder.entries.emplace_back(std::move(name), node);
}

void readLine(std::string_view line) {
    const std::vector<std::string_view> fields = split(line, '\t');
    const std::string_view kind = fields[0];
    if (kind == "folder" && (fields.size() == 2 || fields.size() == 3)) {
        tree.push_back(
            Node{true, fields.size() == 3 ? number(fields[2]) : kDefaultFolderSize, {}, {}});
        addEntry(fields[1], tree.size() - 1);
    } else if (kind == "file" && fields.size() == 3) {
        tree.push_back(Node{false, number(fields[2]), {}, {}});
        addEntry(fields[1], tree.size() - 1);
    } else if (kind == "alias" && fields.size() == 3) {
        const std::optional<std::size_t> target = resolve(fields[2]);
        if (!target || !tree[*target].folder)
            throw std::invalid_argument("no folder " + std::string(fields[2]));
        addEntry(fields[1], *target);
    } else {
        throw std::invalid_argument("not an entry");
    }
}

bool readDescription(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuse_tree: cannot read %s\n", path);
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty())
            continue;
        try {
            readLine(line);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "fuse_tree: %s, line %d: %s\n", path, number, error.what());
            return false;
        }
    }
    return true;
}

void fillStatus(std::size_t node, struct stat* status) {
    std::memset(status, 0, sizeof *status);
    const Node& entry = tree[node];
    status->st_ino = node + 1;
    status->st_mode = entry.folder ? (S_IFDIR | 0555) : (S_IFREG | 0444);
    status->st_nlink = entry.folder ? 2 : 1;
    status->st_uid = getuid();
    status->st_gid = getgid();
    status->st_size = static_cast<off_t>(entry.size);
    status->st_blksize = 4096;
    status->st_blocks = static_cast<blkcnt_t>((entry.size + 511) / 512);
}

void* init(fuse_conn_info*, fuse_config* config) {
    // Aliases must show their folder's inode number.
    config->use_ino = 1;
    return nullptr;
}

int getattr(const char* path, struct stat* status, fuse_file_info*) {
    const std::optional<std::size_t> node = resolve(path);
    if (!node)
        return -ENOENT;
    fillStatus(*node, status);
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    const std::optional<std::size_t> node = resolve(path);
    if (!node)
        return -ENOENT;
    if (!tree[*node].folder)
        return -ENOTDIR;
    struct stat status;
    fillStatus(*node, &status);
    fill(buffer, ".", &status, 0, fuse_fill_dir_flags{});
    const std::string_view whole(path);
    const std::optional<std::size_t> parent =
        whole == "/" ? node : parentAndName(whole.substr(1)).first;
    fillStatus(parent.value_or(0), &status);
    fill(buffer, "..", &status, 0, fuse_fill_dir_flags{});
    for (const auto& [name, child] : tree[*node].entries) {
        fillStatus(child, &status);
        if (fill(buffer, name.c_str(), &status, 0, fuse_fill_dir_flags{}) != 0)
            return -ENOMEM;
    }
    return 0;
}

int open(const char* path, fuse_file_info* file) {
    const std::optional<std::size_t> node = resolve(path);
    if (!node)
        return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    return tree[*node].folder ? -EISDIR : 0;
}

int read(const char* path, char* buffer, std::size_t size, off_t offset, fuse_file_info*) {
    const std::optional<std::size_t> node = resolve(path);
    if (!node)
        return -ENOENT;
    const std::uint64_t length = tree[*node].size;
    const std::uint64_t start = static_cast<std::uint64_t>(offset);
    if (start >= length)
        return 0;
    const std::size_t given =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, length - start));
    std::memset(buffer, 0, given);
    return static_cast<int>(given);
}

int listxattr(const char* path, char*, std::size_t) {
    return resolve(path) ? 0 : -ENOENT;
}

int getxattr(const char* path, const char*, char*, std::size_t) {
    return resolve(path) ? -ENODATA : -ENOENT;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuse_tree DESCRIPTION MOUNTPOINT\n");
        return 2;
    }
    if (!readDescription(argv[1]))
        return 2;

    fuse_operations operations{};
    operations.init = init;
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    operations.listxattr = listxattr;
    operations.getxattr = getxattr;

    char* arguments[] = {argv[0],
                         const_cast<char*>("-f"),
                         const_cast<char*>("-o"),
                         const_cast<char*>("ro,max_idle_threads=8,fsname=fuse_tree,subtype=tree"),
                         argv[2],
                         nullptr};
    return fuse_main(5, arguments, &operations, nullptr);
}

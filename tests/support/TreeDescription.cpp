/*
 * Records a test tree as a list of folder, file and alias entries in the order they were given.
 * text() writes that list, one tab-separated line per entry, for the tests' FUSE server to read.
 * makeUnder makes the folders and files for real under a given root, in the same order, which is
 * why an entry's folder has to come before the entry.
 */
#include "TreeDescription.hpp"

#include "Fd.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line of the description ends at a line end and a field at a tab.
void checkName(const std::string& path) {
    // The three-argument string constructor keeps the zero byte, which a plain literal would treat
    // as the end of the set.
    if (path.find_first_of(std::string("\t\n\0", 3)) != std::string::npos)
        throw std::invalid_argument("a described path holds a tab, a line end or a zero byte");
}

[[noreturn]] void fail(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno));
}

} // namespace

void TreeDescription::add(Entry entry) {
    // The target is empty for a folder or a file, so it passes the check.
    checkName(entry.path);
    checkName(entry.target);
    m_entries.push_back(std::move(entry));
}

void TreeDescription::folder(const std::string& path, std::uint64_t size) {
    add({Kind::Folder, path, size, {}});
}

void TreeDescription::file(const std::string& path, std::uint64_t size) {
    add({Kind::File, path, size, {}});
}

void TreeDescription::alias(const std::string& path, const std::string& target) {
    add({Kind::Alias, path, 0, target});
}

// Folder "a" of 4096 bytes becomes "folder\ta\t4096\n"; an alias gives its target in place of a
// size.
std::string TreeDescription::text() const {
    std::string text;
    for (const Entry& entry : m_entries) {
        switch (entry.kind) {
        case Kind::Folder:
            text += "folder\t" + entry.path + "\t" + std::to_string(entry.size);
            break;
        case Kind::File:
            text += "file\t" + entry.path + "\t" + std::to_string(entry.size);
            break;
        case Kind::Alias:
            text += "alias\t" + entry.path + "\t" + entry.target;
            break;
        }
        text += '\n';
    }
    return text;
}

// Entries are made in the order they were described, so a folder must come before its entries.
void TreeDescription::makeUnder(const std::string& root) const {
    for (const Entry& entry : m_entries) {
        const std::string where = root + "/" + entry.path;
        if (entry.kind == Kind::Alias)
            throw std::runtime_error("only the tests' FUSE server shows an alias: " + where);
        if (entry.kind == Kind::Folder) {
            // Folders get mode 0755, less the umask, and their described size is not used.
            if (mkdir(where.c_str(), 0755) != 0)
                fail("mkdir", where);
            continue;
        }
        const Fd fd(open(where.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!fd)
            fail("create", where);
        if (ftruncate(fd.get(), static_cast<off_t>(entry.size)) != 0)
            fail("truncate", where);
    }
}

/*
 * Lets a test running as root act as nobody. A NobodyChild makes a private temporary folder that
 * others may only pass through, and copies into it the programs and sanitizer suppression files a
 * nobody child needs. command() and environment() rewrite paths to those copies, and each source
 * path is copied once, cached in m_copies. inChildAsNobody() forks instead, dropping root's
 * identity in the child, which then needs no file.
 */
#include "AsNobody.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace testsupport {

namespace {

constexpr const char* kNobodyId = "65534";

// The variables whose options may name a suppressions file.
constexpr const char* kSanitizerVariables[] = {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS",
                                               "UBSAN_OPTIONS"};

// The separators of the sanitizers' option lists.
bool isSeparator(char c) {
    // The same characters end an option in every sanitizer variable handled here.
    return c == ' ' || c == ':' || c == ',' || c == '\t' || c == '\n';
}

// Drops root's overrides for good: no supplementary groups, nobody's ids.
bool becomeNobody() {
    // Groups go first, then the group id, then the user id, since setuid() drops the right to make
    // the other two changes.
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

} // namespace

NobodyChild::NobodyChild() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nobody-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    // mkdtemp() made the folder with mode 0700.
    m_folder = pattern;
    // Others may pass through to the copies, not list them.
    if (chmod(m_folder.c_str(), 0711) != 0)
        throw std::system_error(errno, std::generic_category(), "chmod " + m_folder);
}

NobodyChild::~NobodyChild() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string NobodyChild::copyOf(const std::string& path, unsigned mode) {
    // A path copied before gets its earlier copy back, so each file is copied only once.
    auto known = m_copies.find(path);
    if (known != m_copies.end())
        return known->second;
    // Numbered, so that two files of one name stay apart.
    const std::string copy = m_folder + "/" + std::to_string(m_copies.size()) + "-" +
                             std::filesystem::path(path).filename().string();
    // copy_file() with default options throws if the target exists, which the numbering prevents.
    std::filesystem::copy_file(path, copy);
    if (chmod(copy.c_str(), mode) != 0)
        throw std::system_error(errno, std::generic_category(), "chmod " + copy);
    m_copies.emplace(path, copy);
    return copy;
}

std::vector<std::string> NobodyChild::command(const std::string& program,
                                              const std::vector<std::string>& arguments) {
    // setpriv sets real and effective ids and clears the supplementary groups before running the
    // copy of the program.
    std::vector<std::string> result = {"setpriv", std::string("--reuid=") + kNobodyId,
                                       std::string("--regid=") + kNobodyId, "--clear-groups",
                                       copyOf(program, 0755)};
    result.insert(result.end(), arguments.begin(), arguments.end());
    return result;
}

// Rewrites each "suppressions=PATH" option to name a copy, keeping every other option and
// separator as it is. For example, "detect_leaks=0:suppressions=/src/s.txt" becomes
// "detect_leaks=0:suppressions=FOLDER/0-s.txt". A bare "suppressions=" with no path is kept
// unchanged.
std::string NobodyChild::withCopiedSuppressions(const std::string& options) {
    static const std::string key = "suppressions=";
    std::string result;
    std::size_t at = 0;
    while (at < options.size()) {
        std::size_t end = at;
        while (end < options.size() && !isSeparator(options[end]))
            ++end;
        const std::string option = options.substr(at, end - at);
        if (option.rfind(key, 0) == 0 && option.size() > key.size())
            result += key + copyOf(option.substr(key.size()), 0644);
        else
            result += option;
        // Copies the separator itself, so that the list keeps its form.
        if (end < options.size())
            result += options[end++];
        at = end;
    }
    return result;
}

std::vector<std::string> NobodyChild::environment(std::vector<std::string> entries) {
    // A variable given in `entries` overrides this process's value of it; otherwise the inherited
    // one is added, rewritten.
    for (const char* name : kSanitizerVariables) {
        const std::string prefix = std::string(name) + "=";
        bool given = false;
        for (std::string& entry : entries)
            if (entry.rfind(prefix, 0) == 0) {
                entry = prefix + withCopiedSuppressions(entry.substr(prefix.size()));
                given = true;
            }
        const char* inherited = std::getenv(name);
        if (!given && inherited)
            entries.push_back(prefix + withCopiedSuppressions(inherited));
    }
    return entries;
}

int inChildAsNobody(int (*check)(const void* context), const void* context) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        _exit(becomeNobody() ? check(context) & 0xff : 126);
    int status = 0;
    // Retried when a signal interrupts the wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport

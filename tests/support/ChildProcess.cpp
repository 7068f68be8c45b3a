/*
 * Runs programs for the tests with posix_spawnp and watches them end. Each child gets stdin from
 * /dev/null and writes its stdout and stderr to files in a temporary folder of its own, read back
 * by standardOutput() and standardError(). Descriptors from 3 up are closed, except one passed
 * descriptor or a requested number of leaked ones. A pidfd becomes readable when the child ends,
 * and waitForExit() polls it through waitReadable(). isRunning() reaps the child and caches its
 * exit code, on which kill() and the destructor rely.
 */
#include "ChildProcess.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An inherited variable named in `changes` is dropped, and `changes` are appended after the rest.
// For example, with PATH inherited and "PATH=/x" given, only "PATH=/x" is passed.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& change : changes)
            if (change.substr(0, change.find('=')) == name)
                replaced = true;
        if (!replaced)
            result.push_back(text);
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

// The pointers point into `texts`, which must stay alive and unresized until the spawn has used
// them.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// A signal gives 128 plus its number, as shells report it: SIGKILL gives 137.
int codeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Lets this process, and so the program it starts, number `count` more
// descriptors than the standard ones, with room to spare for the program's own.
void makeRoomFor(int count) {
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) != 0)
        throw std::runtime_error(std::string("getrlimit: ") + std::strerror(errno));
    // For example, 1000 leaked descriptors need a soft limit of at least 1064. The soft limit is
    // only ever raised, and setrlimit() fails if this passes the hard limit.
    const rlim_t wanted = static_cast<rlim_t>(count) + 64;
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < wanted) {
        files.rlim_cur = wanted;
        if (setrlimit(RLIMIT_NOFILE, &files) != 0)
            throw std::runtime_error("the hard limit of open files leaves no room for " +
                                     std::to_string(count) + " leaked descriptors");
    }
}

} // namespace

ChildProcess::ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment,
                           LeakedDescriptors leaked) {
    start(arguments, environment, -1, leaked.count);
}

ChildProcess::ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment,
                           int descriptorForChild) {
    start(arguments, environment, descriptorForChild, 0);
}

void ChildProcess::start(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment, int descriptorForChild,
                         int leaked) {
    if (leaked > 0)
        makeRoomFor(leaked);
    std::string pattern = (std::filesystem::temp_directory_path() / "child-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = m_folder + "/stdout";
    std::string err = m_folder + "/stderr";
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int firstClosed = 3;
    if (descriptorForChild >= 0) {
        // The passed descriptor appears as descriptor 3 in the child.
        posix_spawn_file_actions_adddup2(&actions, descriptorForChild, 3);
        firstClosed = 4;
    } else if (leaked > 0) {
        // Fills descriptors 3 to 2+leaked with /dev/null. For example, with 3 leaked: 3 is opened,
        // 4 and 5 are duplicates, and closing starts at 6.
        posix_spawn_file_actions_addopen(&actions, 3, "/dev/null", O_RDONLY, 0);
        for (firstClosed = 4; firstClosed < 3 + leaked; ++firstClosed)
            posix_spawn_file_actions_adddup2(&actions, 3, firstClosed);
    }
    // Nothing else that the test or its runner left open: a program's share
    // of descriptors is then the same in every run.
    posix_spawn_file_actions_addclosefrom_np(&actions, firstClosed);

    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = mergedEnvironment(environment);
    std::vector<char*> argv = pointers(argumentTexts);
    std::vector<char*> envp = pointers(environmentTexts);
    // Argument 0 is passed as given; the program is found from it.
    int error = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + arguments.at(0) + ": " + std::strerror(error));
    // By the system call: the C library's wrapper (glibc 2.36) is declared
    // without C linkage for C++.
    m_endNotice = int(syscall(SYS_pidfd_open, m_pid, 0));
    // The child is killed and reaped before the throw, so none is left behind.
    if (m_endNotice < 0) {
        error = errno;
        kill();
        throw std::runtime_error("pidfd_open: " + std::string(std::strerror(error)));
    }
}

ChildProcess::~ChildProcess() {
    kill();
    if (m_endNotice >= 0)
        close(m_endNotice);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

bool ChildProcess::isRunning() {
    // A reaped child cannot be waited for again, so its cached code answers.
    if (m_exitCode)
        return false;
    int status = 0;
    pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid) {
        m_exitCode = codeOf(status);
        return false;
    }
    // An error from waitpid() is also taken as not running.
    return done == 0;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The pidfd becoming readable only wakes the loop; isRunning() then reaps the child. On
    // timeout the child is left running.
    while (isRunning())
        if (!waitReadable({m_endNotice}, deadline))
            return std::nullopt;
    return m_exitCode;
}

void ChildProcess::kill() {
    // Also covers a child that has already ended and been reaped.
    if (m_pid <= 0 || !isRunning())
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // Blocks until the killed child is reaped, so that it leaves no zombie.
    if (waitpid(m_pid, &status, 0) == m_pid)
        m_exitCode = codeOf(status);
}

std::string ChildProcess::standardOutput() const {
    return readFile(m_folder + "/stdout");
}

std::string ChildProcess::standardError() const {
    return readFile(m_folder + "/stderr");
}

bool waitReadable(std::initializer_list<int> descriptors,
                  std::chrono::steady_clock::time_point deadline) {
    std::vector<pollfd> watched;
    for (int descriptor : descriptors)
        watched.push_back({descriptor, POLLIN, 0});
    for (;;) {
        // Rounded up, so that a deadline 0.3 ms away still polls for 1 ms instead of spinning. It
        // is recomputed after each interrupted poll.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const int ready =
            poll(watched.data(), watched.size(), int(std::min<long long>(left.count(), INT_MAX)));
        // Any descriptor being ready ends the wait, readable or in error.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
}

ToolResult runTool(std::vector<std::string> arguments, std::vector<std::string> environment,
                   std::chrono::milliseconds timeout) {
    ChildProcess tool(std::move(arguments), std::move(environment));
    std::optional<int> code = tool.waitForExit(timeout);
    // A tool that outlives its timeout is killed, and its code reported as -1; only its standard
    // output is returned.
    if (!code)
        tool.kill();
    return ToolResult{code.value_or(-1), tool.standardOutput()};
}

} // namespace testsupport

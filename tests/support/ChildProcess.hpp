#pragma once

// A program started by a test, with its standard output and standard error
// caught in files of a private temporary folder.
//
// - The arguments are given whole, argument 0 included; the program is looked
//   up on PATH when it holds no slash.
// - The environment is the test's own, with the given NAME=VALUE entries
//   added or replacing those of the same name.
// - The program gets descriptors 0 (/dev/null), 1 and 2 and no other that the
//   test holds; it may be given more descriptors on /dev/null, numbered from 3
//   up, as a launcher that leaks them leaves a program. The test's soft limit
//   of open files is raised for them if need be.
// - A process still running when the object goes is killed and reaped.
// - Its end is waited for on a process descriptor (pidfd), not by asking again
//   and again; endNotice() lends that descriptor, to wait for the end together
//   with something else.
// - exitCode() is the code the process ended with, or 128 plus the signal
//   that ended it.

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

// How many descriptors the program finds open from its start besides 0, 1 and 2.
struct LeakedDescriptors {
    int count = 0;
};

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment = {},
                 LeakedDescriptors leaked = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return m_pid; }
    // Turns readable once the process has ended; the object keeps it.
    int endNotice() const { return m_endNotice; }
    bool isRunning();
    // The exit code once the process has ended, or nothing after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    void kill();

    std::string standardOutput() const;
    std::string standardError() const;

private:
    friend class DisplayServer;
    // Hands the write end of a pipe to the child as file descriptor 3.
    ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment,
                 int descriptorForChild);
    void start(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, int descriptorForChild, int leaked);

    pid_t m_pid = -1;
    int m_endNotice = -1;
    std::optional<int> m_exitCode;
    std::string m_folder;
};

// Waits until one of the descriptors turns readable (or reports an error or
// hang-up); false once the deadline has passed without.
bool waitReadable(std::initializer_list<int> descriptors,
                  std::chrono::steady_clock::time_point deadline);

// Runs a short command to its end and gives its exit code and standard output:
// for tools such as xdotool. A command still running after the timeout is
// killed and gives exit code -1.
struct ToolResult {
    int exitCode;
    std::string output;
};
ToolResult runTool(std::vector<std::string> arguments, std::vector<std::string> environment = {},
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

} // namespace testsupport

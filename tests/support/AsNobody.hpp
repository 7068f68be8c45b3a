#pragma once

// Acting as the user nobody, from a test that runs as root.
//
// - Only root can take another user's identity: SKIP_UNLESS_ROOT() ends the
//   test as skipped otherwise, and says why.
// - A nobody child must not need the checkout or the build tree, which may sit
//   in a folder that others may not enter (root's home, a folder that
//   mktemp -d made). A NobodyChild keeps what the child needs in a temporary
//   folder of its own that nobody may pass through: copies of the programs it
//   runs, and of the sanitizers' suppression files that the environment names.
//   command() and environment() name the copies; the folder goes with the
//   object.
// - The child's fixture tree must be reachable too: a TempTree's is.
// - inChildAsNobody() runs a function as nobody in a forked copy of the test
//   process, which needs no file at all.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <unistd.h> // geteuid

#define SKIP_UNLESS_ROOT()                                                                         \
    if (::geteuid() != 0)                                                                          \
    GTEST_SKIP() << "only root can take the identity of nobody"

namespace testsupport {

class NobodyChild {
public:
    NobodyChild();
    NobodyChild(const NobodyChild&) = delete;
    NobodyChild& operator=(const NobodyChild&) = delete;
    ~NobodyChild();

    // The command that runs a copy of `program` as nobody, without root's
    // supplementary groups, with these arguments.
    std::vector<std::string> command(const std::string& program,
                                     const std::vector<std::string>& arguments = {});
    // `entries` (NAME=VALUE, as ChildProcess takes them), with every
    // sanitizer's options, from there or from this process's environment,
    // naming copies of their suppression files.
    std::vector<std::string> environment(std::vector<std::string> entries = {});

private:
    std::string copyOf(const std::string& path, unsigned mode);
    std::string withCopiedSuppressions(const std::string& options);

    std::string m_folder;
    std::map<std::string, std::string> m_copies;
};

// Runs `check` in a forked child that has taken the identity of nobody, and
// returns its result (the child's exit code), or -1 if the child did not end
// normally.
int inChildAsNobody(int (*check)(const void* context), const void* context);

} // namespace testsupport

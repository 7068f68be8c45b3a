// The viewer loses its window system: the X server ends, or cuts the viewer's
// connection. At any moment, during the walk, with an error box up or after
// the result, the viewer ends at once with exit code 3 and one line on
// standard error, as when the window system cannot be reached at the start.

#include "ChildProcess.hpp"
#include "TempTree.hpp"
#include "TestPaths.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::XvfbSession;

namespace {

const std::string kLossLine = "Unhandled exception: the connection to the window system was lost\n";

// Each folder of a chain is listed only once its parent's listing has named
// it, so however many threads read ahead the walk makes these calls one after
// another: with each listing call held back this long, a chain of 20 lasts
// some 12 s, long past the moment the display goes.
constexpr int kChainLevels = 20;
constexpr std::chrono::microseconds kListingDelay = 300ms;

std::vector<std::string> viewerOn(const std::string& folder) {
    return {testpaths::diskusageExe(), folder};
}

// Only the listing calls stop at the tracer, so the window's own calls run at
// full speed. The tracer's own messages (it may remark on a delayed call that
// the end of the process cuts short) go to /dev/null: the viewer alone writes
// on the standard error that the test reads, through descriptor 3.
std::vector<std::string> slowViewerOn(const std::string& folder) {
    const std::string viewer = "exec \"$0\" \"$@\" 2>&3 3>&-";
    return {"sh",
            "-c",
            "exec \"$@\" 3>&2 2>/dev/null",
            "sh",
            "strace",
            "-f",
            "--seccomp-bpf",
            "-qq",
            "-o",
            "/dev/null",
            "-e",
            "trace=getdents64",
            "-e",
            "inject=getdents64:delay_exit=" + std::to_string(kListingDelay.count()),
            "sh",
            "-c",
            viewer,
            testpaths::diskusageExe(),
            folder};
}

std::string windowName(XvfbSession& x, const std::string& window) {
    std::string name = x.run({"xdotool", "getwindowname", window}).output;
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

struct Moment {
    const char* name;
    std::function<std::vector<std::string>(TempTree&)> command;
    // The window that shows the moment has come.
    std::string window;
};

struct Loss {
    const char* name;
    std::function<void(XvfbSession&, const std::string& window)> happen;
};

TEST(DisplayLoss, EndsWithExitCode3AndOneLineAtAnyMoment) {
    if (access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    const Moment moments[] = {
        {"during the walk",
         [](TempTree& tree) {
             tree.makeChain("", kChainLevels, "d");
             return slowViewerOn(tree.root());
         },
         "Disk usage"},
        {"with an error box up", [](TempTree& tree) { return viewerOn(tree.path("missing")); },
         XvfbSession::exactName("Usage error: return code 2")},
        {"after the result",
         [](TempTree& tree) {
             tree.makeFile("a", 10);
             return viewerOn(tree.root());
         },
         "Disk usage - [0-9]+ Kb"},
    };
    const Loss losses[] = {
        {"the server ends", [](XvfbSession& x, const std::string&) { x.endServer(); }},
        {"the server cuts the connection",
         [](XvfbSession& x, const std::string& window) {
             ASSERT_EQ(x.run({"xkill", "-id", window}).exitCode, 0);
         }},
    };
    for (const Moment& moment : moments) {
        for (const Loss& loss : losses) {
            SCOPED_TRACE(std::string(moment.name) + ", " + loss.name);
            TempTree tree;
            // Qt's own warning about a missing runtime folder is no line of
            // the viewer's.
            TempTree runtime;
            runtime.setMode("", 0700);
            XvfbSession x;
            std::vector<std::string> environment = x.environment();
            environment.push_back("XDG_RUNTIME_DIR=" + runtime.root());
            ChildProcess program(moment.command(tree), environment);
            std::optional<std::string> window = x.waitForWindow(moment.window);
            ASSERT_TRUE(window) << program.standardError();
            // Still walking, for the moment that needs it: the title changes
            // once the walk is over.
            ASSERT_TRUE(std::regex_match(windowName(x, *window), std::regex(moment.window)));

            loss.happen(x, *window);
            EXPECT_EQ(program.waitForExit(10s), 3);
            EXPECT_EQ(program.standardError(), kLossLine);
        }
    }
}

} // namespace

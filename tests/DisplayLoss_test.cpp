// The viewer loses its window system: the X server ends or cuts the viewer's
// connection, or the Wayland compositor ends. At any moment, during the walk,
// with an error box up or after the result, the viewer ends at once with exit
// code 3 and one line on standard error, as when the window system cannot be
// reached at the start.

#include "ChildProcess.hpp"
#include "SlowListings.hpp"
#include "TempTree.hpp"
#include "TestPaths.hpp"
#include "WestonSession.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::WestonSession;
using testsupport::XvfbSession;

namespace {

const std::string kLossLine = "Unhandled exception: the connection to the window system was lost\n";

// Each folder of a chain is listed only once its parent's listing has named
// it, so however many threads read ahead its listing calls come one after
// another: with each held back this long, a chain of 20 lasts at least 6 s
// (some 12 s: two calls a folder), long past the moment the display goes.
constexpr int kChainLevels = 20;
constexpr std::chrono::microseconds kListingDelay = 300ms;

std::vector<std::string> viewerOn(const std::string& folder) {
    return {testpaths::diskusageExe(), folder};
}

// The tracer's own messages (it may remark on a delayed call that the end of
// the process cuts short) go to /dev/null: the viewer alone writes on the
// standard error that the test reads, through descriptor 3.
std::vector<std::string> slowViewerOn(const std::string& folder) {
    const std::string viewer = "exec \"$0\" \"$@\" 2>&3 3>&-";
    std::vector<std::string> command = {"sh", "-c", "exec \"$@\" 3>&2 2>/dev/null", "sh"};
    for (std::string& part : testsupport::withSlowListings(
             kListingDelay, {"sh", "-c", viewer, testpaths::diskusageExe(), folder}))
        command.push_back(std::move(part));
    return command;
}

// A window system the viewer shows its windows on, and one way to lose it.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual std::vector<std::string> environment() const = 0;
    // Waits for a window whose title matches the extended regular expression
    // whole; false after the timeout.
    virtual bool waitForWindow(const std::string& titlePattern) = 0;
    // Whether that window's title matches now.
    virtual bool stillTitled(const std::string& titlePattern) = 0;
    virtual void lose() = 0;
};

class XDisplay : public WindowSystem {
public:
    // The server ends, or it cuts the viewer's connection (as xkill does).
    explicit XDisplay(bool cut) : m_cut(cut) {
        // Qt's own warning about a missing runtime folder is no line of the
        // viewer's.
        m_runtime.setMode("", 0700);
    }

    virtual std::vector<std::string> environment() const override {
        std::vector<std::string> environment = m_x.environment();
        environment.push_back("XDG_RUNTIME_DIR=" + m_runtime.root());
        return environment;
    }
    virtual bool waitForWindow(const std::string& titlePattern) override {
        m_window = m_x.waitForWindow(titlePattern).value_or("");
        return !m_window.empty();
    }
    virtual bool stillTitled(const std::string& titlePattern) override {
        return std::regex_match(m_x.windowName(m_window),
                                std::regex(titlePattern, std::regex::extended));
    }
    virtual void lose() override {
        if (m_cut)
            ASSERT_EQ(m_x.run({"xkill", "-id", m_window}).exitCode, 0);
        else
            m_x.endServer();
    }

private:
    bool m_cut;
    TempTree m_runtime;
    XvfbSession m_x;
    std::string m_window;
};

// The compositor ends. The viewer is told to use Wayland, whatever X display
// the test may see.
class WaylandDisplay : public WindowSystem {
public:
    virtual std::vector<std::string> environment() const override {
        std::vector<std::string> environment = m_wayland.environment();
        environment.push_back("QT_QPA_PLATFORM=wayland");
        return environment;
    }
    virtual bool waitForWindow(const std::string& titlePattern) override {
        return m_wayland.waitForWindow(titlePattern).has_value();
    }
    virtual bool stillTitled(const std::string& titlePattern) override {
        return !m_wayland.shownWindows(titlePattern).empty();
    }
    virtual void lose() override { m_wayland.endServer(); }

private:
    WestonSession m_wayland;
};

struct Moment {
    const char* name;
    std::function<std::vector<std::string>(TempTree&)> command;
    // The title of the window that shows the moment has come.
    std::string window;
};

struct Loss {
    const char* name;
    std::function<std::unique_ptr<WindowSystem>()> start;
    bool needsWayland;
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
        {"the X server ends", [] { return std::make_unique<XDisplay>(false); }, false},
        {"the X server cuts the connection", [] { return std::make_unique<XDisplay>(true); },
         false},
        {"the Wayland compositor ends", [] { return std::make_unique<WaylandDisplay>(); }, true},
    };
    const std::optional<std::string> noWayland = WestonSession::whyUnavailable();
    for (const Moment& moment : moments) {
        for (const Loss& loss : losses) {
            SCOPED_TRACE(std::string(moment.name) + ", " + loss.name);
            if (loss.needsWayland && noWayland) {
                std::cout << "Not tried: " << loss.name << ": " << *noWayland << "\n";
                continue;
            }
            TempTree tree;
            std::unique_ptr<WindowSystem> windowSystem = loss.start();
            ChildProcess program(moment.command(tree), windowSystem->environment());
            ASSERT_TRUE(windowSystem->waitForWindow(moment.window)) << program.standardError();
            // Still walking, for the moment that needs it: the title changes
            // once the walk is over.
            ASSERT_TRUE(windowSystem->stillTitled(moment.window));

            windowSystem->lose();
            EXPECT_EQ(program.waitForExit(10s), 3);
            EXPECT_EQ(program.standardError(), kLossLine);
        }
    }
}

} // namespace

// Which window system the viewer runs on: X wherever a display is named, so
// that on a Wayland desktop with XWayland the window keeps its centred place
// and its window-list hint; a platform the user chooses as it is; Wayland when
// it alone is there.

#include "ChildProcess.hpp"
#include "ProgramOnX.hpp"
#include "TempTree.hpp"
#include "TestPaths.hpp"
#include "WestonSession.hpp"
#include "WindowSystemChoice.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::ProgramOnX;
using testsupport::ShownWindow;
using testsupport::WestonSession;
using testsupport::WindowGeometry;
using testsupport::XvfbSession;

namespace {

TEST(WindowSystemChoice, XFirstWhereADisplayIsNamedAndTheUsersOwnChoiceAsItIs) {
    struct Case {
        const char* userPlatform;
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, ":0", "xcb;wayland"},    {"", ":0", "xcb;wayland"}, // an empty choice is none
        {nullptr, nullptr, "wayland;xcb"}, {nullptr, "", "wayland;xcb"}, {"wayland", ":0", nullptr},
        {"xcb", nullptr, nullptr},         {"offscreen", ":0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("QT_QPA_PLATFORM ") + (c.userPlatform ? c.userPlatform : "unset") +
                     ", DISPLAY " + (c.display ? c.display : "unset"));
        const char* choice = windowSystemChoice(c.userPlatform, c.display);
        if (c.expected)
            EXPECT_STREQ(choice, c.expected);
        else
            EXPECT_EQ(choice, nullptr);
    }
}

// The viewer as a desktop starts it: with the variables named unset, the
// suites' offscreen platform among them.
std::vector<std::string> viewerWithout(std::vector<std::string> unset, const std::string& folder) {
    std::vector<std::string> command = {"env"};
    for (const std::string& name : unset) {
        command.push_back("-u");
        command.push_back(name);
    }
    command.push_back(testpaths::diskusageExe());
    command.push_back(folder);
    return command;
}

// Both window systems there, as on a Wayland desktop with XWayland. The
// viewer is to write nothing on standard error; the leak check's summary of
// its suppressions, in the address-sanitizer build, is no concern of these
// tests.
std::vector<std::string> waylandDesktop(const WestonSession& wayland, const XvfbSession& x) {
    std::vector<std::string> environment = wayland.environment();
    environment.push_back("XDG_SESSION_TYPE=wayland");
    environment.push_back("DISPLAY=" + x.display());
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    return environment;
}

// Qt's own default here is Wayland first, with or without a session type
// that says Wayland.
TEST(WindowSystemChoice, OnAWaylandDesktopWithXTheWindowIsCentredOnX) {
    if (std::optional<std::string> why = WestonSession::whyUnavailable())
        GTEST_SKIP() << *why;
    const std::vector<std::string> unsetLists[] = {{"QT_QPA_PLATFORM"},
                                                   {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}};
    for (const std::vector<std::string>& unset : unsetLists) {
        SCOPED_TRACE(unset.size() == 1 ? "a Wayland session" : "no session type");
        TempTree tree;
        WestonSession wayland;
        XvfbSession x;
        // The session's own platform choice is unset again in the viewer.
        ProgramOnX program(x, viewerWithout(unset, tree.root()), waylandDesktop(wayland, x));
        ASSERT_TRUE(program.waitForWindow("Disk usage - [0-9]+ Kb"));
        const WindowGeometry frame = program.geometry();
        EXPECT_EQ(frame.x, (1024 - 430) / 2);
        EXPECT_EQ(frame.y, (768 - 190) / 2);
        EXPECT_NE(x.run({"xprop", "-id", program.window(), "_NET_WM_STATE"})
                      .output.find("_NET_WM_STATE_SKIP_TASKBAR"),
                  std::string::npos);
        EXPECT_TRUE(wayland.shownWindows("Disk usage.*").empty());
        program.expectEndOnKey("Escape", 0);
        EXPECT_EQ(program.process().standardError(), "");
    }
}

// A platform the user chooses is taken as it is, and with no X display named
// the viewer runs on Wayland: either way the compositor shows the window,
// where it places it.
TEST(WindowSystemChoice, TheUsersPlatformOrWaylandAloneShowsTheWindowUnderTheCompositor) {
    if (std::optional<std::string> why = WestonSession::whyUnavailable())
        GTEST_SKIP() << *why;
    struct Case {
        const char* name;
        std::vector<std::string> unset;
        std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {"Wayland chosen, an X display there", {}, {"QT_QPA_PLATFORM=wayland"}},
        {"no X display, no platform chosen", {"QT_QPA_PLATFORM", "DISPLAY"}, {}},
        {"no X display, no platform chosen, no session type",
         {"QT_QPA_PLATFORM", "DISPLAY", "XDG_SESSION_TYPE"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        WestonSession wayland;
        XvfbSession x;
        std::vector<std::string> environment = waylandDesktop(wayland, x);
        environment.insert(environment.end(), c.chosen.begin(), c.chosen.end());
        ChildProcess program(viewerWithout(c.unset, tree.root()), environment);
        std::optional<ShownWindow> shown = wayland.waitForWindow("Disk usage - [0-9]+ Kb");
        ASSERT_TRUE(shown) << program.standardError();
        EXPECT_TRUE(x.shownWindows("Disk usage.*").empty());
        EXPECT_TRUE(program.isRunning()) << program.standardError();
        EXPECT_EQ(program.standardError(), "");
    }
}

} // namespace

// The real executable under a private X server, driven with xdotool.

#include "ChildProcess.hpp"
#include "ProgramOnX.hpp"
#include "TempTree.hpp"
#include "TestPaths.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::ProgramOnX;
using testsupport::XvfbSession;

namespace {

// The main window, before and after its walk.
const std::string mainWindow = "Disk usage( - [0-9]+ Kb)?";

std::vector<std::string> commandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> result{testpaths::diskusageExe()};
    result.insert(result.end(), arguments.begin(), arguments.end());
    return result;
}

TEST(Program, AWrongArgumentCountShowsTheUsageBoxAndEndsWithCode1) {
    const std::vector<std::vector<std::string>> wrongCounts = {{}, {"one", "two"}};
    for (const auto& arguments : wrongCounts) {
        SCOPED_TRACE(arguments.size());
        XvfbSession x;
        ProgramOnX program(x, commandLine(arguments));
        ASSERT_TRUE(program.waitForWindow("Usage error"));
        EXPECT_TRUE(x.shownWindows(mainWindow).empty());

        // The message, as a triple click in it selects it whole.
        testsupport::WindowGeometry where = program.geometry();
        x.click(where.x + where.width / 2, where.y + 17, 3);
        EXPECT_EQ(x.primarySelection(),
                  std::string("Usage: ") + testpaths::diskusageExe() + " <Folder>");

        EXPECT_FALSE(program.process().waitForExit(300ms)); // waits for the user
        program.expectEndOnKey("Return", 1);
    }
}

TEST(Program, OneFolderShowsTheWindowCentredAtItsSize) {
    struct Case {
        int width, height, x, y;
    };
    for (Case c : {Case{1024, 768, 297, 289}, Case{1025, 769, 297, 290}}) {
        SCOPED_TRACE(c.width);
        XvfbSession x(c.width, c.height);
        TempTree folder;
        ProgramOnX program(x, commandLine({folder.root()}));
        ASSERT_TRUE(program.waitForWindow(mainWindow));
        testsupport::WindowGeometry geometry = program.geometry();
        EXPECT_EQ(geometry.width, 430);
        EXPECT_EQ(geometry.height, 190);
        EXPECT_EQ(geometry.x, c.x);
        EXPECT_EQ(geometry.y, c.y);
        program.expectEndOnKey("Escape");
    }
}

TEST(Program, AClickOnTheCloseButtonEndsWithCode0) {
    XvfbSession x;
    TempTree folder;
    ProgramOnX program(x, commandLine({folder.root()}));
    ASSERT_TRUE(program.waitForWindow(mainWindow));
    testsupport::WindowGeometry geometry = program.geometry();
    // The button spans (403, 5) to (425, 27) from the frame's lower-left corner.
    x.click(geometry.x + 414, geometry.y + 190 - 16);
    program.expectEnd(0);
}

TEST(Program, DraggingTheTitleBarMovesTheWindow) {
    XvfbSession x;
    TempTree folder;
    ProgramOnX program(x, commandLine({folder.root()}));
    ASSERT_TRUE(program.waitForWindow(mainWindow));
    testsupport::WindowGeometry before = program.geometry();
    x.drag(before.x + 100, before.y + 12, before.x + 200, before.y + 62);
    testsupport::WindowGeometry after = program.geometryOnceAt(before.x + 100, before.y + 50);
    EXPECT_EQ(after.x, before.x + 100);
    EXPECT_EQ(after.y, before.y + 50);
    EXPECT_EQ(after.width, 430);
    program.expectEndOnKey("Escape");
}

// The window manager is asked, before the window first shows, to give it no
// taskbar or pager entry; the request still stands once the walk is done.
TEST(Program, TheWindowAsksForNoWindowListEntry) {
    XvfbSession x;
    TempTree folder;
    ProgramOnX program(x, commandLine({folder.root()}));
    ASSERT_TRUE(program.waitForWindow("Disk usage - [0-9]+ Kb"));
    const std::string states = x.run({"xprop", "-id", program.window(), "_NET_WM_STATE"}).output;
    EXPECT_NE(states.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << states;
    EXPECT_NE(states.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << states;
    program.expectEndOnKey("Escape");
}

// Some launchers start programs with standard error (or more) closed, and
// without XDG_RUNTIME_DIR, so that Qt has a warning to write at once.
TEST(Program, StartedWithStandardDescriptorsClosedTheWindowStillComesAndCloses) {
    const std::string closings[] = {"2>&-", "1>&- 2>&-", "0<&- 1>&- 2>&-"};
    for (const std::string& closing : closings) {
        SCOPED_TRACE(closing);
        XvfbSession x;
        TempTree folder;
        ProgramOnX program(x, {"sh", "-c", "exec env -u XDG_RUNTIME_DIR \"$0\" \"$@\" " + closing,
                               testpaths::diskusageExe(), folder.root()});
        ASSERT_TRUE(program.waitForWindow("Disk usage - [0-9]+ Kb"));
        program.expectEndOnKey("Escape");
    }
}

// Another program destroys the frame's X window: the frame closes as after a
// close request, and the program ends.
TEST(Program, AFrameThatAnotherProgramDestroysClosesWithCode0) {
    XvfbSession x;
    TempTree folder;
    ProgramOnX program(x, commandLine({folder.root()}));
    ASSERT_TRUE(program.waitForWindow("Disk usage - [0-9]+ Kb"));
    ASSERT_EQ(x.run({"xdotool", "windowclose", program.window()}).exitCode, 0);
    program.expectEnd(0);
}

// A fatal error of Qt after start (here: a platform without a screen) ends the
// process as any failure that escapes does, not with an abort.
TEST(Program, AFatalErrorOfTheWindowSystemEndsWithItsTextAndCode3) {
    TempTree folder;
    ChildProcess program(commandLine({folder.root()}),
                         {"QT_QPA_PLATFORM=linuxfb:fb=" + folder.path("no-framebuffer")});
    EXPECT_EQ(program.waitForExit(20s), 3) << program.standardError();
    const std::string text = program.standardError();
    EXPECT_NE(text.find("Unhandled exception: Cannot create window: no screens available"),
              std::string::npos)
        << text;
}

TEST(Program, NoWindowSystemEndsWithItsTextAndCode3) {
    TempTree folder;
    ChildProcess program(commandLine({folder.root()}),
                         {"DISPLAY=:" + std::to_string(9999), "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(program.waitForExit(20s), 3);
    EXPECT_NE(program.standardError().find("the window system cannot be reached"),
              std::string::npos)
        << program.standardError();
}

} // namespace

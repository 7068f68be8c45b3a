// The scan worker in the real executable under a private X server: the results
// and the title after a walk, the folder-check boxes, and closing the window
// while a long walk runs.

#include "AsNobody.hpp"
#include "DosFileSystem.hpp"
#include "FuseMount.hpp"
#include "IString.hpp"
#include "PollUntil.hpp"
#include "ProgramOnX.hpp"
#include "ReferenceWalk.hpp"
#include "SlowListings.hpp"
#include "TempTree.hpp"
#include "TestPaths.hpp"
#include "TmpfsTree.hpp"
#include "TreeDescription.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ProgramOnX;
using testsupport::WindowGeometry;
using testsupport::XvfbSession;

namespace {

// A byte sum's text; std::to_string takes no 128-bit number.
std::string decimal(unsigned __int128 bytes) {
    return IString(bytes).str();
}

std::string titleOf(const WalkFigures& figures) {
    return "Disk usage - " + decimal(figures.totalUsedBytes / 1024) + " Kb";
}

std::string statusOf(const WalkFigures& figures) {
    return "Found " + std::to_string(figures.fileCount) + " files and " +
           std::to_string(figures.folderCount) + " subfolders.";
}

// A point inside an entry field, as the layout gives it: from the frame's
// lower-left corner, y upwards, in a frame 190 pixels high.
struct FieldSpot {
    int x;
    int y;
};
constexpr FieldSpot folderField{300, 143};
constexpr FieldSpot spaceUsedField{280, 101};
constexpr FieldSpot totalSpaceField{280, 53};
constexpr FieldSpot statusField{220, 16};

// The field's text, as a triple click in it selects it whole.
std::string fieldText(XvfbSession& x, const WindowGeometry& frame, FieldSpot spot) {
    x.click(frame.x + spot.x, frame.y + 190 - spot.y, 3);
    return x.primarySelection();
}

// The four fields hold the folder as typed, both sums and the counts.
void expectFieldsShow(XvfbSession& x, const WindowGeometry& frame, const std::string& folder,
                      const WalkFigures& figures) {
    EXPECT_EQ(fieldText(x, frame, folderField), folder);
    EXPECT_EQ(fieldText(x, frame, spaceUsedField), decimal(figures.totalFileBytes));
    EXPECT_EQ(fieldText(x, frame, totalSpaceField), decimal(figures.totalUsedBytes));
    EXPECT_EQ(fieldText(x, frame, statusField), statusOf(figures));
}

std::vector<std::string> commandLine(const std::string& folder) {
    return {testpaths::diskusageExe(), folder};
}

// For a program that is to be closed during its walk and end within a second.
// The leak check that the address sanitizer makes at exit scans the whole heap
// with every thread stopped, which alone may take a second; the tests whose
// walks run to their end check for leaks.
const std::vector<std::string> midWalkEnvironment = {"ASAN_OPTIONS=detect_leaks=0"};

// Each folder-listing call of the walk is held back this long, so that a walk
// lasts at least as many of these as it makes such calls, however fast the
// machine.
constexpr std::chrono::milliseconds kListingDelay = 100ms;

// The first CPU this process may use.
int firstCpu() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int first = 0;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &cpus))
            ++first;
    return first;
}

// The program under strace, every listing call delayed by kListingDelay. On
// one CPU the search reads nothing ahead, so the walk's calls come one after
// another.
std::vector<std::string> slowWalk(const std::string& folder) {
    return testsupport::withSlowListings(
        kListingDelay,
        {"taskset", "-c", std::to_string(firstCpu()), testpaths::diskusageExe(), folder});
}

// A tree whose slowed walk takes some 12 s: 60 folders of one file, each
// listed with two calls (its entries, then the end), and the top folder.
constexpr int kSlowFolders = 60;
constexpr std::chrono::milliseconds kSlowWalkLeast = (2 * kSlowFolders + 2) * kListingDelay;

// "f0", "f1", ...: appended to a new string, since on "literal" + temporary
// GCC 12 at -O3 warns falsely (-Wrestrict).
std::string numbered(const char* prefix, int number) {
    return std::string(prefix).append(std::to_string(number));
}

void makeSlowWalk(TempTree& tree) {
    for (int folder = 0; folder < kSlowFolders; ++folder) {
        const std::string name = numbered("f", folder);
        tree.makeFolder(name);
        tree.makeFile(name + "/a", 1);
    }
}

bool haveStrace() {
    return access("/usr/bin/strace", X_OK) == 0;
}

TEST(ScanWorker, ShowsTheFolderBothSumsTheCountsAndTheTitle) {
    TempTree tree;
    tree.makeFile("notes.txt", 1000);
    tree.makeFile(".hidden", 5);
    tree.makeFolder("sub");
    tree.makeFile("sub/big", 5u << 20); // sparse: its size costs no disk
    tree.makeFolder("sub/deeper");
    tree.makeFolder(".cache");
    tree.makeLink("link", "notes.txt");
    const bool attributes = tree.setAttribute("notes.txt", "user.note", "0123456789");
    const WalkFigures figures = referenceWalk(tree.root());
    ASSERT_EQ(figures.fileCount, 4u);
    ASSERT_EQ(figures.folderCount, 3u);
    if (attributes) {
        ASSERT_GT(figures.totalUsedBytes, figures.totalFileBytes);
    }

    XvfbSession x;
    ProgramOnX program(x, commandLine(tree.root()));
    // The title changes last, so the fields hold their results by then.
    ASSERT_TRUE(program.waitForWindow(titleOf(figures)));
    expectFieldsShow(x, program.geometry(), tree.root(), figures);

    // The results stay until the user closes the window.
    EXPECT_FALSE(program.process().waitForExit(300ms));
    program.expectEndOnKey("Escape");
}

// Two files of the largest size a file may claim pass 2^64 together, where
// 64-bit sums would show a few hundred bytes and 0 Kb: the fields and the
// title show the exact figures.
TEST(ScanWorker, ShowsSumsPastTwoToThe64Exactly) {
    TmpfsTree tmpfs;
    if (!tmpfs.makeFile("a", kLargestFileSize) || !tmpfs.makeFile("b", kLargestFileSize))
        GTEST_SKIP() << tmpfs.missing();
    const std::string folder = tmpfs.tree().root();
    const WalkFigures figures = referenceWalk(folder);
    ASSERT_GT(figures.totalUsedBytes, static_cast<unsigned __int128>(UINT64_MAX));

    XvfbSession x;
    ProgramOnX program(x, commandLine(folder));
    ASSERT_TRUE(program.waitForWindow(titleOf(figures)));
    expectFieldsShow(x, program.geometry(), folder, figures);
    program.expectEndOnKey("Escape");
}

// Under a low limit of open files the window system and the walk share the
// few descriptors there are: at 8 the window system holds all but one of them
// once it is up. The window still shows the totals and ends on Esc.
TEST(ScanWorker, ShowsTheTotalsAndEndsOnEscapeWithFewDescriptors) {
    TempTree tree;
    for (int top = 0; top < 6; ++top) {
        const std::string folder = numbered("f", top);
        tree.makeFolder(folder);
        tree.makeFile(folder + "/a", 100 + top);
        for (int inner = 0; inner < 4; ++inner) {
            const std::string below = folder + "/g" + std::to_string(inner);
            tree.makeFolder(below);
            tree.makeFolder(below + "/h");
            tree.makeFile(below + "/h/b", 7);
        }
    }
    const WalkFigures figures = referenceWalk(tree.root());
    ASSERT_EQ(figures.folderCount, 6u + 6u * 4u * 2u);
    for (int limit : {8, 20}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        XvfbSession x;
        ProgramOnX program(x, {"prlimit", "--nofile=" + std::to_string(limit),
                               testpaths::diskusageExe(), tree.root()});
        ASSERT_TRUE(program.waitForWindow(titleOf(figures)));
        const WindowGeometry frame = program.geometry();
        EXPECT_EQ(fieldText(x, frame, statusField), statusOf(figures));
        EXPECT_EQ(fieldText(x, frame, totalSpaceField), decimal(figures.totalUsedBytes));
        program.expectEndOnKey("Escape");
    }
}

// On FUSE trees of the tests' own: every entry counts, also one whose name
// is longer than 255 bytes and those listed after it, and a folder that
// contains itself is counted, not entered, so that the walk ends.
TEST(ScanWorker, TheTitleCountsLongNamesAndAFolderThatContainsItselfOnce) {
    SKIP_UNLESS_MOUNTABLE(FuseKind::Tree);
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "\xE5\xAD\x97"; // Three bytes in UTF-8.
    TreeDescription longNames;
    longNames.file("first", 100000);
    longNames.file(longName, 200000);
    longNames.folder(longName + "-folder");
    longNames.file(longName + "-folder/inside", 300000);
    longNames.file("last", 400000);
    TreeDescription loop;
    loop.file("data", 100000);
    loop.alias("self", "");
    loop.folder("sub");
    loop.file("sub/more", 200000);
    struct Case {
        const char* what;
        const TreeDescription& tree;
    };
    const Case cases[] = {{"names past 255 bytes", longNames},
                          {"a folder that contains itself", loop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FuseMount mount(c.tree);
        const WalkFigures figures = referenceWalk(mount.root());
        XvfbSession x;
        ProgramOnX program(x, commandLine(mount.root()));
        // Any total first, so that a wrong one is shown as it stands.
        ASSERT_TRUE(program.waitForWindow("Disk usage - [0-9]+ Kb", 60s));
        EXPECT_EQ(x.windowName(program.window()), titleOf(figures));
        EXPECT_EQ(fieldText(x, program.geometry(), statusField), statusOf(figures));
        program.expectEndOnKey("Escape");
    }
}

// Relative folders and a trailing separator are walked and shown as typed.
TEST(ScanWorker, ShowsTheFolderExactlyAsTyped) {
    TempTree tree;
    tree.makeFolder("Sub");
    tree.makeFile("Sub/one", 10);
    tree.makeFolder("Sub/Two");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tree.root()); // the program starts here

    struct Case {
        std::string typed;
        std::string folder;
    };
    const Case cases[] = {
        {".", tree.root()}, {"Sub/", tree.path("Sub")}, {"Sub", tree.path("Sub")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const WalkFigures figures = referenceWalk(c.folder);
        XvfbSession x;
        ProgramOnX program(x, commandLine(c.typed));
        ASSERT_TRUE(program.waitForWindow(titleOf(figures)));
        const WindowGeometry frame = program.geometry();
        EXPECT_EQ(fieldText(x, frame, folderField), c.typed);
        EXPECT_EQ(fieldText(x, frame, statusField), statusOf(figures));
        program.expectEndOnKey("Escape");
    }
    std::filesystem::current_path(before);
}

// A folder argument that fails the check: a box owned by the window, and once
// it is dismissed the window closes and the program ends with exit code 0.
TEST(ScanWorker, AFolderThatFailsTheCheckShowsItsBoxThenTheWindowCloses) {
    TempTree tree;
    tree.makeFile("file", 3);
    FILESTATUS3 status{};
    const APIRET emptyCode = DosQueryPathInfo("", FIL_STANDARD, &status, sizeof status);
    ASSERT_NE(emptyCode, 0u);

    struct Case {
        std::string folder;
        std::string title;
        std::string message;
    };
    const Case cases[] = {
        {tree.path("missing"), "Usage error: return code 2",
         "Please check that " + tree.path("missing") + " exists and may be accessed."},
        {tree.path("file"), "Usage error: Invalid folder", "Please use a folder as the argument."},
        // Two blanks in a row where the folder would stand.
        {"", "Usage error: return code " + std::to_string(emptyCode),
         "Please check that  exists and may be accessed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        XvfbSession x;
        ProgramOnX program(x, commandLine(c.folder));
        ASSERT_TRUE(program.waitForWindow(c.title));
        const WindowGeometry where = program.geometry();
        x.click(where.x + where.width / 2, where.y + 17, 3);
        EXPECT_EQ(x.primarySelection(), c.message);

        EXPECT_FALSE(program.process().waitForExit(300ms)); // the box waits for the user
        program.expectEndOnKey("Return");
    }
}

// Another program destroys the error box's X window: the box counts as
// answered, and the window closes as after it.
TEST(ScanWorker, ABoxThatAnotherProgramDestroysCountsAsAnswered) {
    TempTree tree;
    XvfbSession x;
    ProgramOnX program(x, commandLine(tree.path("missing")));
    ASSERT_TRUE(program.waitForWindow("Usage error: return code 2"));
    ASSERT_EQ(x.run({"xdotool", "windowclose", program.window()}).exitCode, 0);
    program.expectEnd(0);
}

// A folder name that holds markup is shown as typed, never rendered: no bold
// text, and no picture loaded from the file it names.
TEST(ScanWorker, AFolderNameWithMarkupIsShownAsPlainText) {
    TempTree tree;
    tree.makeFile("picture.png", 100);
    const std::string names[] = {"<b>x</b>", "<img src=" + tree.path("picture.png") + ">",
                                 "&amp; <i>"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string folder = tree.path(name);
        const std::string opened = tree.path("opened-" + std::to_string(&name - names));
        XvfbSession x;
        // Only the traced calls stop at the tracer, so the box comes up at
        // full speed. No leak check under a tracer.
        ProgramOnX program(x,
                           {"strace", "-f", "--seccomp-bpf", "-qq", "-e", "trace=open,openat", "-o",
                            opened, testpaths::diskusageExe(), folder},
                           {"ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_TRUE(program.waitForWindow("Usage error: return code [0-9]+"));
        const WindowGeometry where = program.geometry();
        const std::string message = "Please check that " + folder + " exists and may be accessed.";
        // A triple click whose clicks a loaded machine spaces too far apart
        // selects a word only: select again, since no try can make a rendered
        // text read back as the plain one.
        std::string selected;
        for (int attempt = 0; attempt < 3 && selected != message; ++attempt) {
            x.click(where.x + where.width / 2, where.y + 17, 3);
            selected = x.primarySelection();
        }
        EXPECT_EQ(selected, message);
        program.expectEndOnKey("Return");

        std::ifstream trace(opened);
        const std::string calls{std::istreambuf_iterator<char>(trace), {}};
        ASSERT_NE(calls.find("openat("), std::string::npos);
        EXPECT_EQ(calls.find('"' + tree.path("picture.png") + '"'), std::string::npos);
    }
}

// As a user who may not list the folder: the access-denied box, not a window
// of zeros. A folder below the argument that cannot be listed stays counted
// and is not entered.
TEST(ScanWorker, AFolderTheUserMayNotListShowsTheAccessDeniedBox) {
    SKIP_UNLESS_ROOT();
    TempTree tree;
    tree.makeFolder("locked", 0700);
    tree.makeFile("locked/inside", 10);
    tree.makeFolder("outer");
    tree.makeFolder("outer/locked", 0700);
    tree.makeFile("outer/locked/inside", 10);
    testsupport::NobodyChild nobody;
    {
        SCOPED_TRACE("the argument");
        XvfbSession x;
        ProgramOnX program(x, nobody.command(testpaths::diskusageExe(), {tree.path("locked")}),
                           nobody.environment());
        ASSERT_TRUE(program.waitForWindow(XvfbSession::exactName("Usage error: return code 5")));
        const WindowGeometry where = program.geometry();
        x.click(where.x + where.width / 2, where.y + 17, 3);
        EXPECT_EQ(x.primarySelection(),
                  "Please check that " + tree.path("locked") + " exists and may be accessed.");
        EXPECT_FALSE(program.process().waitForExit(300ms)); // the box waits for the user
        program.expectEndOnKey("Return");
    }
    {
        SCOPED_TRACE("a folder below it");
        XvfbSession x;
        ProgramOnX program(x, nobody.command(testpaths::diskusageExe(), {tree.path("outer")}),
                           nobody.environment());
        ASSERT_TRUE(program.waitForWindow("Disk usage - [0-9]+ Kb"));
        EXPECT_EQ(fieldText(x, program.geometry(), statusField), "Found 0 files and 1 subfolders.");
        program.expectEndOnKey("Escape");
    }
}

// A long walk leaves the window usable: it comes up at once, says that it is
// examining, moves with its title bar and closes.
TEST(ScanWorker, TheWindowComesUpAndCanBeMovedWhileALongWalkRuns) {
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    TempTree tree;
    makeSlowWalk(tree);
    XvfbSession x;
    ProgramOnX program(x, slowWalk(tree.root()), midWalkEnvironment);
    ASSERT_TRUE(program.waitForWindow("Disk usage"));
    const WindowGeometry frame = program.geometry();
    EXPECT_EQ(fieldText(x, frame, statusField), "Examining disk usage...");

    // Drag the title bar, the band of 25 pixels at the top, by (-120, 80).
    x.drag(frame.x + 100, frame.y + 12, frame.x - 20, frame.y + 92);
    // The window follows the pointer's moves as it is served them: wait until
    // it has come to rest where the drag ended.
    const WindowGeometry moved = program.geometryOnceAt(frame.x - 120, frame.y + 80);
    EXPECT_EQ(moved.x, frame.x - 120);
    EXPECT_EQ(moved.y, frame.y + 80);

    // All of this happened while the walk still ran.
    EXPECT_EQ(x.windowName(program.window()), "Disk usage");
    program.expectEndOnKey("Escape", 0, 1s);
}

// Closing at a random moment of the walk ends the program at once, with exit
// code 0 and no result shown, however often it is done.
TEST(ScanWorker, ClosingDuringTheWalkEndsAtOnceEveryTime) {
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    TempTree tree;
    makeSlowWalk(tree);
    XvfbSession x;
    std::mt19937 random(std::random_device{}());
    // Esc comes well within the least the walk can take, even counting the
    // time the window needs to come up.
    std::uniform_int_distribution<int> delay(0, int(kSlowWalkLeast.count() / 8));
    for (int round = 0; round < 50; ++round) {
        const int wait = delay(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", Esc after " + std::to_string(wait) +
                     " ms");
        ProgramOnX program(x, slowWalk(tree.root()), midWalkEnvironment);
        ASSERT_TRUE(program.waitForWindow("Disk usage"));
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        ASSERT_EQ(x.windowName(program.window()), "Disk usage"); // no result yet
        program.expectEndOnKey("Escape", 0, 1s);
    }
}

// The worker's stack holds the deepest walk that the path limit allows.
TEST(ScanWorker, WalksAChainAsDeepAsThePathLimitAllows) {
    TempTree tree;
    // The deepest folder's search pattern, "/*.*" after its path, must fit.
    const int levels = int((DOS_MAX_PATH - 1 - 4 - tree.root().size()) / 2);
    tree.makeChain("", levels, "d");
    XvfbSession x;
    ProgramOnX program(x, commandLine(tree.root()));
    ASSERT_TRUE(program.waitForWindow("Disk usage"));
    std::string title;
    testsupport::pollUntil(120s, [&] {
        title = x.windowName(program.window());
        return title != "Disk usage" || !program.process().isRunning();
    });
    ASSERT_TRUE(program.process().isRunning()) << program.process().standardError();
    EXPECT_EQ(title.rfind("Disk usage - ", 0), 0u) << title;
    EXPECT_EQ(fieldText(x, program.geometry(), statusField),
              "Found 0 files and " + std::to_string(levels) + " subfolders.");
    program.expectEndOnKey("Escape");
}

} // namespace

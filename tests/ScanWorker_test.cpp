// The scan worker in the real executable under a private X server: the results
// and the title after a walk, the folder-check boxes, and closing the window
// while a long walk runs.

#include "ChildProcess.hpp"
#include "DosFileSystem.hpp"
#include "TempTree.hpp"
#include "TestPaths.hpp"
#include "XvfbSession.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::WindowGeometry;
using testsupport::XvfbSession;

namespace {

using Clock = std::chrono::steady_clock;

// What the window should show after a walk, worked out here from the tree.
struct Figures {
    std::uint64_t fileBytes = 0;
    std::uint64_t usedBytes = 0;
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
};

std::uint64_t roundUp4(std::uint64_t bytes) {
    return (bytes + 3) / 4 * 4;
}

// The entry's extended-attribute list in the original layout: 4 bytes, and per
// attribute a record of 4 + 1 + 1 + 2 bytes, the name with its zero byte and
// the value, rounded up to 4.
std::uint64_t attributeListSize(const std::string& path) {
    std::vector<char> names(65536);
    ssize_t length = llistxattr(path.c_str(), names.data(), names.size());
    std::uint64_t size = 4;
    for (ssize_t at = 0; at < length;) {
        const char* name = names.data() + at;
        std::uint64_t nameLength = std::strlen(name);
        ssize_t valueLength = lgetxattr(path.c_str(), name, nullptr, 0);
        size += roundUp4(8 + nameLength + 1 + std::uint64_t(valueLength > 0 ? valueLength : 0));
        at += ssize_t(nameLength) + 1;
    }
    return size;
}

void addEntry(Figures& figures, const std::string& path) {
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0) << path;
    std::uint64_t list = attributeListSize(path);
    figures.fileBytes += std::uint64_t(status.st_size);
    figures.usedBytes += std::uint64_t(status.st_size) + (list > 4 ? list / 2 : 0);
}

// Every folder's listing holds "." and ".." besides its entries; links are
// entries of their own and never followed.
void addFolder(Figures& figures, const std::string& folder) {
    addEntry(figures, folder + "/.");
    addEntry(figures, folder + "/..");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        addEntry(figures, path);
        if (entry.is_directory() && !entry.is_symlink()) {
            ++figures.folders;
            addFolder(figures, path);
        } else {
            ++figures.files;
        }
    }
}

Figures figuresOf(const std::string& folder) {
    Figures figures;
    addFolder(figures, folder);
    return figures;
}

std::string titleOf(const Figures& figures) {
    return "Disk usage - " + std::to_string(figures.usedBytes / 1024) + " Kb";
}

std::string statusOf(const Figures& figures) {
    return "Found " + std::to_string(figures.files) + " files and " +
           std::to_string(figures.folders) + " subfolders.";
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

std::string windowName(XvfbSession& x, const std::string& window) {
    std::string name = x.run({"xdotool", "getwindowname", window}).output;
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::vector<std::string> commandLine(const std::string& folder) {
    return {testpaths::diskusageExe(), folder};
}

void expectCleanEnd(ChildProcess& program, std::chrono::milliseconds within) {
    EXPECT_EQ(program.waitForExit(within), 0);
    EXPECT_EQ(program.standardError().find("Sanitizer"), std::string::npos)
        << program.standardError();
}

// For a program that is to be closed during its walk and end within a second.
// The leak check that the address sanitizer makes at exit scans the whole heap
// with every thread stopped, which alone may take a second; the tests whose
// walks run to their end check for leaks.
std::vector<std::string> midWalkEnvironment(const XvfbSession& x) {
    std::vector<std::string> environment = x.environment();
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    return environment;
}

// The program on one CPU: there the search has no threads to read ahead with,
// so a walk takes as long as one thread needs for it.
std::vector<std::string> onOneCpu(const std::string& folder) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int first = 0;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &cpus))
            ++first;
    return {"taskset", "-c", std::to_string(first), testpaths::diskusageExe(), folder};
}

// A tree that takes seconds to walk on one CPU: many folders of symbolic
// links, which cost little to make.
void makeLongWalk(TempTree& tree) {
    constexpr int folders = 40;
    constexpr int linksPerFolder = 15000;
    for (int folder = 0; folder < folders; ++folder) {
        const std::string name = "f" + std::to_string(folder);
        tree.makeFolder(name);
        int descriptor = open(tree.path(name).c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(descriptor, 0);
        for (int link = 0; link < linksPerFolder; ++link)
            ASSERT_EQ(symlinkat("target", descriptor, std::to_string(link).c_str()), 0);
        close(descriptor);
    }
}

// How long the walk of the tree takes, from the window's coming up until its
// title shows the result.
std::chrono::milliseconds walkTime(XvfbSession& x, const std::string& folder) {
    ChildProcess program(onOneCpu(folder), x.environment());
    std::optional<std::string> window = x.waitForWindow("Disk usage");
    EXPECT_TRUE(window);
    if (!window)
        return 0ms;
    auto shown = Clock::now();
    while (windowName(x, *window) == "Disk usage" && Clock::now() - shown < 120s)
        std::this_thread::sleep_for(20ms);
    auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shown);
    x.pressKey(*window, "Escape");
    expectCleanEnd(program, 20s);
    return taken;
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
    const Figures figures = figuresOf(tree.root());
    ASSERT_EQ(figures.files, 4u);
    ASSERT_EQ(figures.folders, 3u);
    if (attributes) {
        ASSERT_GT(figures.usedBytes, figures.fileBytes);
    }

    XvfbSession x;
    ChildProcess program(commandLine(tree.root()), x.environment());
    // The title changes last, so the fields hold their results by then.
    std::optional<std::string> window = x.waitForWindow(titleOf(figures));
    ASSERT_TRUE(window) << program.standardError();
    const WindowGeometry frame = x.geometry(*window);
    EXPECT_EQ(fieldText(x, frame, folderField), tree.root());
    EXPECT_EQ(fieldText(x, frame, spaceUsedField), std::to_string(figures.fileBytes));
    EXPECT_EQ(fieldText(x, frame, totalSpaceField), std::to_string(figures.usedBytes));
    EXPECT_EQ(fieldText(x, frame, statusField), statusOf(figures));

    // The results stay until the user closes the window.
    EXPECT_FALSE(program.waitForExit(300ms));
    x.pressKey(*window, "Escape");
    expectCleanEnd(program, 20s);
}

// Under a low limit of open files the window system and the walk share the
// few descriptors there are: at 8 the window system holds all but one of them
// once it is up. The window still shows the totals and ends on Esc.
TEST(ScanWorker, ShowsTheTotalsAndEndsOnEscapeWithFewDescriptors) {
    TempTree tree;
    for (int top = 0; top < 6; ++top) {
        const std::string folder = "f" + std::to_string(top);
        tree.makeFolder(folder);
        tree.makeFile(folder + "/a", 100 + top);
        for (int inner = 0; inner < 4; ++inner) {
            const std::string below = folder + "/g" + std::to_string(inner);
            tree.makeFolder(below);
            tree.makeFolder(below + "/h");
            tree.makeFile(below + "/h/b", 7);
        }
    }
    const Figures figures = figuresOf(tree.root());
    ASSERT_EQ(figures.folders, 6u + 6u * 4u * 2u);
    for (int limit : {8, 20}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        XvfbSession x;
        ChildProcess program({"prlimit", "--nofile=" + std::to_string(limit),
                              testpaths::diskusageExe(), tree.root()},
                             x.environment());
        std::optional<std::string> window = x.waitForWindow(titleOf(figures));
        ASSERT_TRUE(window) << program.standardError();
        const WindowGeometry frame = x.geometry(*window);
        EXPECT_EQ(fieldText(x, frame, statusField), statusOf(figures));
        EXPECT_EQ(fieldText(x, frame, totalSpaceField), std::to_string(figures.usedBytes));
        x.pressKey(*window, "Escape");
        expectCleanEnd(program, 20s);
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
        const Figures figures = figuresOf(c.folder);
        XvfbSession x;
        ChildProcess program(commandLine(c.typed), x.environment());
        std::optional<std::string> window = x.waitForWindow(titleOf(figures));
        ASSERT_TRUE(window) << program.standardError();
        const WindowGeometry frame = x.geometry(*window);
        EXPECT_EQ(fieldText(x, frame, folderField), c.typed);
        EXPECT_EQ(fieldText(x, frame, statusField), statusOf(figures));
        x.pressKey(*window, "Escape");
        expectCleanEnd(program, 20s);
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
        ChildProcess program(commandLine(c.folder), x.environment());
        std::optional<std::string> box = x.waitForWindow(c.title);
        ASSERT_TRUE(box) << program.standardError();
        const WindowGeometry where = x.geometry(*box);
        x.click(where.x + where.width / 2, where.y + 17, 3);
        EXPECT_EQ(x.primarySelection(), c.message);

        EXPECT_FALSE(program.waitForExit(300ms)); // the box waits for the user
        x.pressKey(*box, "Return");
        expectCleanEnd(program, 20s);
    }
}

// A long walk leaves the window usable: it comes up at once, says that it is
// examining, moves with its title bar and closes.
TEST(ScanWorker, TheWindowComesUpAndCanBeMovedWhileALongWalkRuns) {
    TempTree tree;
    makeLongWalk(tree);
    XvfbSession x;
    ChildProcess program(onOneCpu(tree.root()), midWalkEnvironment(x));
    std::optional<std::string> window = x.waitForWindow("Disk usage");
    ASSERT_TRUE(window) << program.standardError();
    const WindowGeometry frame = x.geometry(*window);
    EXPECT_EQ(fieldText(x, frame, statusField), "Examining disk usage...");

    // Drag the title bar, the band of 25 pixels at the top, by (-120, 80).
    x.drag(frame.x + 100, frame.y + 12, frame.x - 20, frame.y + 92);
    WindowGeometry moved{};
    for (int attempt = 0; attempt < 50; ++attempt) {
        moved = x.geometry(*window);
        if (moved.x != frame.x)
            break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(moved.x, frame.x - 120);
    EXPECT_EQ(moved.y, frame.y + 80);

    // All of this happened while the walk still ran.
    EXPECT_EQ(windowName(x, *window), "Disk usage");
    x.pressKey(*window, "Escape");
    expectCleanEnd(program, 1s);
}

// Closing at a random moment of the walk ends the program at once, with exit
// code 0 and no result shown, however often it is done.
TEST(ScanWorker, ClosingDuringTheWalkEndsAtOnceEveryTime) {
    TempTree tree;
    makeLongWalk(tree);
    XvfbSession x;
    const std::chrono::milliseconds whole = walkTime(x, tree.root());
    ASSERT_GT(whole, 500ms) << "the tree walks too fast to close during the walk";

    const std::vector<std::string> environment = midWalkEnvironment(x);
    std::mt19937 random(std::random_device{}());
    // A quarter of one measured walk: later walks on a loaded machine may run
    // faster than the one measured, and Esc must still come mid-walk.
    std::uniform_int_distribution<int> delay(0, int(whole.count() / 4));
    for (int round = 0; round < 50; ++round) {
        const int wait = delay(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", Esc after " + std::to_string(wait) +
                     " ms");
        ChildProcess program(onOneCpu(tree.root()), environment);
        std::optional<std::string> window = x.waitForWindow("Disk usage");
        ASSERT_TRUE(window) << program.standardError();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        ASSERT_EQ(windowName(x, *window), "Disk usage"); // no result yet
        x.pressKey(*window, "Escape");
        expectCleanEnd(program, 1s);
    }
}

// The worker's stack holds the deepest walk that the path limit allows.
TEST(ScanWorker, WalksAChainAsDeepAsThePathLimitAllows) {
    TempTree tree;
    // The deepest folder's search pattern, "/*.*" after its path, must fit.
    const int levels = int((DOS_MAX_PATH - 1 - 4 - tree.root().size()) / 2);
    tree.makeChain("", levels, "d");
    XvfbSession x;
    ChildProcess program(commandLine(tree.root()), x.environment());
    std::optional<std::string> window = x.waitForWindow("Disk usage");
    ASSERT_TRUE(window) << program.standardError();
    std::string title;
    for (auto start = Clock::now(); Clock::now() - start < 120s;
         std::this_thread::sleep_for(50ms)) {
        title = windowName(x, *window);
        if (title != "Disk usage" || !program.isRunning())
            break;
    }
    ASSERT_TRUE(program.isRunning()) << program.standardError();
    EXPECT_EQ(title.rfind("Disk usage - ", 0), 0u) << title;
    const WindowGeometry frame = x.geometry(*window);
    EXPECT_EQ(fieldText(x, frame, statusField),
              "Found 0 files and " + std::to_string(levels) + " subfolders.");
    x.pressKey(*window, "Escape");
    expectCleanEnd(program, 20s);
}

} // namespace

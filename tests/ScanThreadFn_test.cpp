// The scan worker's function object on its own thread, against a real main
// window on Qt's offscreen platform: on each road it is destroyed exactly once,
// by the thread that ran it, and a failed check ends only that thread.

#include "DiskUsageWindow.hpp"
#include "GuiSupport.hpp"
#include "IThread.hpp"
#include "ResourceIds.hpp"
#include "ScanThreadFn.hpp"
#include "TempTree.hpp"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

using testsupport::lastingText;
using testsupport::processEventsUntil;
using testsupport::whenModalBoxShows;

namespace {

std::atomic<int> g_destroyed{0};
std::atomic<pid_t> g_destroyedOn{0};
std::atomic<pid_t> g_ranOn{0};

// The worker's function object, noting where it runs and where it ends.
class NotedScan : public ScanThreadFn {
public:
    using ScanThreadFn::ScanThreadFn;

    virtual void run() override {
        g_ranOn = gettid();
        ScanThreadFn::run();
    }

protected:
    virtual ~NotedScan() override {
        g_destroyedOn = gettid();
        ++g_destroyed;
    }
};

// Starts a worker on the window as the window's constructor does, and serves
// the window's queue until the function object has gone.
void runWorker(DiskUsageWindow& window, const char* folder) {
    g_destroyed = 0;
    {
        IReference<IThreadFn> scan(new NotedScan(&window, folder));
        new IThread(scan, IThread::defaultAutoInitGUI());
        EXPECT_GE(scan->useCount(), 1u);
    }
    ASSERT_TRUE(processEventsUntil([] { return g_destroyed > 0; }));
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(g_destroyedOn.load(), g_ranOn.load());
    EXPECT_NE(g_destroyedOn.load(), gettid());
    const std::string task = "/proc/self/task/" + std::to_string(g_ranOn.load());
    EXPECT_TRUE(processEventsUntil([&] { return !std::filesystem::exists(task); }));
}

TEST(ScanThreadFn, AWalkWritesItsResultsAndEndsTheObjectOnce) {
    TempTree tree;
    tree.makeFile("one", 100);
    tree.makeFolder("sub");
    DiskUsageWindow window(WND_MAIN, lastingText(tree.root()));
    // The window's own worker writes first; this one writes the same again,
    // on top of the same counters.
    ASSERT_TRUE(processEventsUntil([&] { return window.title.text() != "Disk usage"; }));
    const std::string afterOne = window.statusField.text().str();
    EXPECT_EQ(afterOne, "Found 1 files and 1 subfolders.");

    runWorker(window, lastingText(tree.root()));
    EXPECT_EQ(window.folderField.text(), tree.root());
    EXPECT_EQ(window.statusField.text(), "Found 2 files and 2 subfolders.");
    EXPECT_TRUE(window.isValid());
}

// On a failed check the box is shown, the window closes, and the worker's
// thread ends inside run, releasing the object first.
TEST(ScanThreadFn, AFailedCheckShowsItsBoxClosesTheWindowAndEndsTheObjectOnce) {
    TempTree tree;
    tree.makeFile("file", 3);
    DiskUsageWindow window(WND_MAIN, lastingText(tree.root()));
    ASSERT_TRUE(processEventsUntil([&] { return window.title.text() != "Disk usage"; }));

    QString title;
    whenModalBoxShows([&](QMessageBox& box) {
        title = box.windowTitle();
        box.button(QMessageBox::Ok)->click();
    });
    runWorker(window, lastingText(tree.path("file")));
    EXPECT_EQ(title, "Usage error: Invalid folder");
    ASSERT_TRUE(processEventsUntil([&] { return !window.isValid(); }));
}

} // namespace

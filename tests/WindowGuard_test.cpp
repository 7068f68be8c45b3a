// Calls on windows from another thread: carried to the GUI thread in order and
// awaited there, dropped once the window is gone, and never left hanging.

#include "GuiSupport.hpp"
#include "IAccessError.hpp"
#include "IEntryField.hpp"
#include "IFrameWindow.hpp"
#include "IMessageBox.hpp"
#include "IResourceId.hpp"
#include "ITitle.hpp"
#include "ResourceIds.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

using testsupport::processEventsUntil;
using testsupport::runMessageLoop;
using testsupport::whenModalBoxShows;
using testsupport::widgetOf;

namespace {

// A main window with a title and one entry field. The members are built after the IFrameWindow
// base, so the frame already exists when each of them attaches to `this`.
struct TestFrame : IFrameWindow {
    TestFrame() : IFrameWindow(IResourceId(WND_MAIN), titleBar | border | accelerator) {}
    ITitle title{this, IResourceId(STR_TITLE), IResourceId(0), 0};
    IEntryField field{EF_STATUS, this, this, IRectangle(IPoint(10, 10), IPoint(200, 25))};
};

// Bounds a wait at ten seconds, so that a caller left hanging fails the test instead of blocking
// it forever.
bool finishesSoon(std::future<void>& done) {
    return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// The worker changes the field and the title and then closes the frame, while this thread runs the
// loop that must serve each call.
TEST(WindowGuard, CallsFromAnotherThreadAreCarriedInOrderAndAwaited) {
    TestFrame frame;
    const std::thread::id guiThread = std::this_thread::get_id();
    // Atomic because the slot below runs on whichever thread emits the signal.
    std::atomic<int> changesOffTheGuiThread = 0;
    // A lambda connected without a context object is a direct connection. It runs on the emitting
    // thread, so it shows which thread really changed the text.
    QObject::connect(qobject_cast<QLineEdit*>(widgetOf(frame.field)), &QLineEdit::textChanged, [&] {
        if (std::this_thread::get_id() != guiThread)
            ++changesOffTheGuiThread;
    });

    // Written only by the worker and read after join(), so no lock is needed.
    std::vector<std::string> seen;
    std::string title;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            frame.field.setText(IString(i));
            // Awaited: the change is in place when setText returns.
            seen.push_back(frame.field.text().str());
        }
        // Reads the title, appends to it and reads it back. With the title "Disk usage" this gives
        // "Disk usage - 12 Kb".
        frame.title.setTitleText(frame.title.text() + " - 12 Kb");
        title = frame.title.text().str();
        // The close ends the loop below, which lets runMessageLoop() return.
        frame.close();
    });
    EXPECT_TRUE(runMessageLoop());
    worker.join();

    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[i], std::to_string(i));
    EXPECT_EQ(title, "Disk usage - 12 Kb");
    EXPECT_EQ(changesOffTheGuiThread, 0);
    EXPECT_FALSE(frame.isValid());
}

// The close is posted while no loop runs. It stays queued, and the frame stays valid, until the
// loop serves it.
TEST(WindowGuard, ACloseFromAnotherThreadBeforeTheLoopIsServedWhenItRuns) {
    TestFrame frame;
    std::thread([&] { frame.close(); }).join();
    EXPECT_TRUE(frame.isValid());
    EXPECT_TRUE(runMessageLoop());
    EXPECT_FALSE(frame.isValid());
}

// The frame is destroyed before the worker starts. No loop runs here, so each call must return
// without being served.
TEST(WindowGuard, CallsAfterTheWindowIsDestroyedAreDroppedAtOnce) {
    auto frame = std::make_unique<TestFrame>();
    TestFrame* gone = frame.get();
    frame.reset();

    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    IString text("unchanged");
    std::thread worker([&] {
        // Only the addresses are used: nothing of the destroyed objects is read.
        gone->field.setText("late");
        text = gone->title.text();
        gone->title.setTitleText("late");
        gone->close();
        // The box is given the destroyed frame as its owner.
        IMessageBox box(gone);
        box.setTitle("late");
        box.show("late", IMessageBox::error, 0);
        finished.set_value();
    });
    // The worker finishing in time shows that none of its calls waited for the GUI thread.
    EXPECT_TRUE(finishesSoon(done));
    worker.join();
    // The dropped text() call yields an empty string rather than the old value.
    EXPECT_EQ(text, "");
    // Clears anything the dropped calls may have posted.
    QCoreApplication::processEvents();
}

// Runs an action on the GUI thread once, when the first call posted to it comes
// up in its queue, before that call is served.
class WhenACallComesUp : public QObject {
public:
    // Filters on the application object, which sees the events of every object.
    explicit WhenACallComesUp(std::function<void()> action) : m_action(std::move(action)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WhenACallComesUp() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool happened() const { return m_happened; }

protected:
    // Only queued calls posted to the application object count. Returning false lets each event go
    // on to be served, after the action when it fires.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_happened && watched == QCoreApplication::instance() &&
            event->type() == QEvent::MetaCall) {
            // Set before the action, so that events processed inside the action do not run it a
            // second time.
            m_happened = true;
            m_action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
    bool m_happened = false;
};

TEST(WindowGuard, ACallQueuedButNeverServedReleasesItsCallerWhenTheWindowGoes) {
    auto frame = std::make_unique<TestFrame>();
    TestFrame* window = frame.get();
    // The worker's call is then the only one in the queue.
    QCoreApplication::processEvents();
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    bool releasedUnserved = false;
    // When the call comes up it is queued and not yet served: the window goes
    // first, and its caller must be released all the same.
    WhenACallComesUp queued([&] {
        // Destroys the window while the worker's call is still queued.
        frame.reset();
        // The GUI thread is blocked here, so the worker can only finish if destroying the window
        // released it.
        releasedUnserved = finishesSoon(done);
    });
    std::thread worker([&] {
        window->field.setText("never shown");
        finished.set_value();
    });
    // The stale call is served after the action, and dropped.
    EXPECT_TRUE(processEventsUntil([&] { return queued.happened(); }));
    EXPECT_TRUE(releasedUnserved);
    // Releases the worker in any case, should its call not have come up.
    frame.reset();
    worker.join();
}

// The worker keeps calling while the window is destroyed under it.
TEST(WindowGuard, AWorkerWritingWhileTheWindowIsDestroyedNeverTouchesIt) {
    auto frame = std::make_unique<TestFrame>();
    TestFrame* window = frame.get();
    std::atomic<bool> stop = false;
    std::atomic<int> calls = 0;
    std::thread worker([&] {
        while (!stop) {
            window->field.setText(IString(calls.load()));
            ++calls;
        }
    });
    // At least 21 calls have gone through before the window goes, so some are in flight when it
    // does.
    EXPECT_TRUE(processEventsUntil([&] { return calls > 20; }));
    frame.reset();
    int atDestruction = calls;
    // Twenty more calls after destruction show that the worker is neither stuck nor crashed, its
    // calls being dropped at once.
    EXPECT_TRUE(processEventsUntil([&] { return calls > atDestruction + 20; }));
    stop = true;
    worker.join();
}

TEST(WindowGuard, AFailureOfACarriedCallReachesItsCaller) {
    TestFrame frame;
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    bool raised = false;
    std::thread worker([&] {
        try {
            // The test expects this resource id to fail on the GUI thread. The IAccessError must
            // be rethrown in the worker.
            frame.field.setText(IResourceId(999));
        } catch (const IAccessError&) {
            raised = true;
        }
        finished.set_value();
    });
    // Pumps events until the worker is done; `wait_for(0)` only checks, it never blocks.
    EXPECT_TRUE(processEventsUntil(
        [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    worker.join();
    EXPECT_TRUE(raised);
}

TEST(WindowGuard, AMessageBoxFromAnotherThreadIsShownByTheGuiThreadModalToItsOwner) {
    TestFrame frame;
    frame.show();
    QWidget* owner = widgetOf(frame);
    std::thread::id shownOn;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool ownedByFrame = false;
    // Runs when the box shows modally. Clicking Ok ends the box's modal loop, so show() can return
    // in the worker.
    whenModalBoxShows([&](QMessageBox& box) {
        shownOn = std::this_thread::get_id();
        title = box.windowTitle();
        text = box.text();
        icon = box.icon();
        // The box must be a child of the frame's widget and modal to that window only.
        ownedByFrame = box.parentWidget() == owner && box.windowModality() == Qt::WindowModal;
        EXPECT_EQ(box.buttons().size(), 1);
        box.button(QMessageBox::Ok)->click();
    });
    IMessageBox::Response response = IMessageBox::unknown;
    std::thread worker([&] {
        IMessageBox box(&frame);
        box.setTitle("Usage error: Invalid folder");
        response = box.show("Please use a folder as the argument.", IMessageBox::error, 0);
        frame.close();
    });
    EXPECT_TRUE(runMessageLoop());
    worker.join();
    // The box was shown on this thread, the GUI thread.
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_EQ(title, "Usage error: Invalid folder");
    EXPECT_EQ(text, "Please use a folder as the argument.");
    // IMessageBox::error is shown as Qt's critical icon.
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(ownedByFrame);
    EXPECT_EQ(response, IMessageBox::ok);
}

// The owner closes while its box is up, ending the box without a button being clicked.
TEST(WindowGuard, ABoxWhoseOwnerClosesWhileItIsShownReleasesItsCaller) {
    TestFrame frame;
    frame.show();
    whenModalBoxShows([&](QMessageBox&) { frame.close(); });
    // Starts as ok, so that unknown proves show() set it.
    IMessageBox::Response response = IMessageBox::ok;
    std::thread worker([&] {
        IMessageBox box(&frame);
        response = box.show("text", IMessageBox::information, 0);
    });
    EXPECT_TRUE(runMessageLoop());
    worker.join();
    EXPECT_EQ(response, IMessageBox::unknown);
}

} // namespace

/*
 * Tests IFrameWindow, ITitle and two controls built on Qt, reaching the underlying widgets through
 * widgetOf. Frames are built from the WND_MAIN resource with one shared style; closing a frame
 * destroys its widget once, and runMessageLoop returns only after the last frame has gone. The
 * last test builds a frame whose fourth member control throws. It checks through destroyedInOrder
 * that the members built so far go in reverse order and that no widget remains.
 */
#include "GuiSupport.hpp"
#include "IAccessError.hpp"
#include "IEntryField.hpp"
#include "IFrameWindow.hpp"
#include "IInvalidParameter.hpp"
#include "IInvalidRequest.hpp"
#include "IResourceId.hpp"
#include "IStaticText.hpp"
#include "ITitle.hpp"
#include "ResourceIds.hpp"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::runMessageLoop;
using testsupport::widgetOf;

namespace {

const IFrameWindow::Style style = IFrameWindow::border | IFrameWindow::titleBar |
                                  IFrameWindow::dialogBackground | IFrameWindow::accelerator;

TEST(IFrameWindow, TwoCloseRequestsDestroyTheFrameOnceAndEndTheLoopOnce) {
    IFrameWindow first(IResourceId(WND_MAIN), style);
    int destroyed = 0;
    QObject::connect(widgetOf(first), &QObject::destroyed, [&] { ++destroyed; });
    first.show();
    // The second close of a frame already closing must neither destroy it again nor post a second
    // end to the loop.
    first.close();
    first.close();
    EXPECT_TRUE(runMessageLoop());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(first.isValid());

    // No second quit is left over: a later loop runs until its own frame goes.
    IFrameWindow second(IResourceId(WND_MAIN), style);
    second.show();
    // The timer closes the frame 200 ms into the loop; a leftover quit would end the loop before
    // that, and the frame would still be valid.
    QTimer::singleShot(200, [&] { second.close(); });
    EXPECT_TRUE(runMessageLoop());
    EXPECT_FALSE(second.isValid());
}

TEST(IFrameWindow, TheLoopEndsOnlyWhenTheLastFrameHasGone) {
    IFrameWindow one(IResourceId(WND_MAIN), style);
    IFrameWindow two(IResourceId(WND_MAIN), style);
    // one is closed before the loop starts; the loop keeps running for two until the timer closes
    // it.
    one.close();
    QTimer::singleShot(200, [&] {
        EXPECT_FALSE(one.isValid());
        two.close();
    });
    EXPECT_TRUE(runMessageLoop());
    EXPECT_FALSE(two.isValid());
}

TEST(IFrameWindow, TakesItsFirstTextAndBackgroundAndIsHidden) {
    IFrameWindow frame(IResourceId(WND_MAIN), style);
    QWidget* widget = widgetOf(frame);
    EXPECT_EQ(widget->windowTitle(), "Disk usage");
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(204, 204, 204));
    EXPECT_TRUE(widget->isWindow());
}

TEST(IFrameWindow, AMissingFirstTextIsNoErrorButAMissingAcceleratorTableIs) {
    IFrameWindow untitled(IResourceId(999), IFrameWindow::titleBar);
    EXPECT_EQ(widgetOf(untitled)->windowTitle(), "");
    int before = QApplication::topLevelWidgets().size();
    // A frame with the accelerator style needs a table under its id; the failed construction must
    // leave no top-level widget behind.
    EXPECT_THROW(IFrameWindow(IResourceId(999), IFrameWindow::titleBar | IFrameWindow::accelerator),
                 IAccessError);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST(IFrameWindow, ControlsKeepTheirDistanceFromTheBottomEdge) {
    IFrameWindow frame(IResourceId(WND_MAIN), style);
    frame.sizeTo(ISize(430, 190));
    IEntryField field(500, &frame, &frame, IRectangle(IPoint(190, 137), IPoint(423, 150)));
    // Positions count upward from the bottom edge, so a field whose top is at 150 in a 190-high
    // frame sits at Qt y 40; after the frame grows to 300 it moves to 150, while its frame
    // rectangle and the frame's lower-left corner stay put.
    EXPECT_EQ(widgetOf(field)->y(), 190 - 150);
    IPoint lowerLeft = frame.position();
    frame.sizeTo(ISize(430, 300));
    EXPECT_EQ(frame.position(), lowerLeft);
    EXPECT_EQ(widgetOf(field)->y(), 300 - 150);
    EXPECT_EQ(field.rect(), IRectangle(IPoint(190, 137), IPoint(423, 150)));
}

TEST(ITitle, ShowsTheObjectTextAloneWithNoViewText) {
    IFrameWindow frame(IResourceId(WND_MAIN), style);
    ITitle title(&frame, IResourceId(STR_TITLE), IResourceId(0), 0);
    EXPECT_EQ(title.text(), "Disk usage");
    // setTitleText replaces the whole frame title, here the object text with a suffix.
    title.setTitleText(title.text() + " - 4194303 Kb");
    EXPECT_EQ(widgetOf(frame)->windowTitle(), "Disk usage - 4194303 Kb");
}

TEST(ITitle, AFrameWithoutTitleBarOrAMissingTextRaises) {
    IFrameWindow bare(IResourceId(WND_MAIN), IFrameWindow::border);
    // A frame without titleBar takes no ITitle, and a missing string resource raises IAccessError.
    EXPECT_THROW(ITitle(&bare, IResourceId(STR_TITLE), IResourceId(0), 0), IInvalidRequest);
    IFrameWindow frame(IResourceId(WND_MAIN), style);
    EXPECT_THROW(ITitle(&frame, IResourceId(999), IResourceId(0), 0), IAccessError);
}

TEST(IControls, RefuseANullParentAndBadArguments) {
    IFrameWindow frame(IResourceId(WND_MAIN), style);
    IRectangle rect(IPoint(0, 0), IPoint(50, 20));
    EXPECT_THROW(IEntryField(1, nullptr, &frame, rect), IInvalidParameter);
    IStaticText label(2, &frame, &frame, rect);
    // An alignment of 10 is refused; the limit may not drop below the 4 characters already
    // entered, but 4 itself is accepted.
    EXPECT_THROW(label.setAlignment(IStaticText::Alignment(10)), IInvalidParameter);
    EXPECT_THROW(label.setText(IResourceId(999)), IAccessError);
    IEntryField field(3, &frame, &frame, rect);
    field.setText("four");
    EXPECT_THROW(field.setLimit(3), IInvalidParameter);
    field.setLimit(4);
    EXPECT_EQ(field.limit(), 4u);
}

// A window built like the main one, whose fourth field cannot be made.
std::vector<std::string> destroyedInOrder;

// Each logged type records its name in destroyedInOrder when its destructor runs.
struct LoggedField : IEntryField {
    LoggedField(std::string name, IWindow* parent)
        : IEntryField(500, parent, parent, IRectangle(IPoint(0, 0), IPoint(10, 10))),
          m_name(std::move(name)) {}
    virtual ~LoggedField() override { destroyedInOrder.push_back(m_name); }
    std::string m_name;
};

struct LoggedTitle : ITitle {
    explicit LoggedTitle(IFrameWindow* frame)
        : ITitle(frame, IResourceId(STR_TITLE), IResourceId(0), 0) {}
    virtual ~LoggedTitle() override { destroyedInOrder.push_back("title"); }
};

struct LoggedFrame : IFrameWindow {
    LoggedFrame() : IFrameWindow(IResourceId(WND_MAIN), style) {}
    virtual ~LoggedFrame() override { destroyedInOrder.push_back("frame"); }
};

// Members are built in declaration order after the LoggedFrame base; fourth throws for its null
// parent, so fifth is never built and only third, second, first, title and then the base are
// destroyed.
struct FailingWindow : LoggedFrame {
    LoggedTitle title{this};
    LoggedField first{"first", this};
    LoggedField second{"second", this};
    LoggedField third{"third", this};
    LoggedField fourth{"fourth", nullptr}; // no parent: raises
    LoggedField fifth{"fifth", this};
};

TEST(IFrameWindow, AConstructionThatFailsPartWayUndoesItsStepsInReverseAndShowsNothing) {
    destroyedInOrder.clear();
    int before = QApplication::allWidgets().size();
    EXPECT_THROW(FailingWindow(), IInvalidParameter);
    EXPECT_EQ(destroyedInOrder,
              (std::vector<std::string>{"third", "second", "first", "title", "frame"}));
    // No widget made along the way survives, and none was left visible.
    EXPECT_EQ(QApplication::allWidgets().size(), before);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible());
}

} // namespace

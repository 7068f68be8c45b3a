/*
 * Checks the main window built over an empty temporary folder. The checks cover where each control
 * sits and how it looks, both through the library and through its Qt widget, as well as the
 * frame's size and place, fonts, pictures and focus. They also cover how commands, Esc and the
 * close button end the window. Each test gets a fresh fixture. widgetOf maps a library window to
 * the Qt widget behind it, and posted requests take effect only when the test delivers posted
 * events or runs the message loop.
 */
#include "DiskUsageWindow.hpp"

#include "BitmapWidget.hpp"
#include "FrameWidget.hpp"
#include "GuiSupport.hpp"
#include "IApplication.hpp"
#include "ICurrentApplication.hpp"
#include "IEvent.hpp"
#include "PictureButton.hpp"
#include "ResourceIds.hpp"
#include "TempTree.hpp"
#include "TitleBar.hpp"
#include "WindowMessages.hpp"
#include "centredPosition.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::processEventsUntil;
using testsupport::runMessageLoop;
using testsupport::widgetOf;

namespace {

// The worker starts with the window; an empty folder keeps its walk short and
// free of message boxes. Its results reach the window only when the test
// serves the GUI thread's queue.
class DiskUsageWindowTest : public ::testing::Test {
protected:
    // Declared before the window, so the folder exists when the window and its worker start, and
    // it is removed only after the window is destroyed.
    TempTree folder;
    DiskUsageWindow window{WND_MAIN, testsupport::lastingText(folder.root())};
    QWidget* frame = widgetOf(window);
};

TEST_F(DiskUsageWindowTest, EveryControlSitsAtItsRectangleInFrameCoordinates) {
    struct Row {
        const IWindow& control;
        unsigned long id;
        IPoint lowerLeft;
        IPoint upperRight;
    };
    // Each row pairs a control with its id and its corners in the library's coordinates, with y
    // counting up from the frame's bottom.
    const Row layout[] = {
        {window.folderField, 500, {190, 137}, {423, 150}},
        {window.spaceUsedField, 502, {190, 95}, {375, 108}},
        {window.totalSpaceField, 503, {190, 46}, {375, 61}},
        {window.statusField, 504, {52, 9}, {400, 24}},
        {window.folderLabel, 300, {50, 135}, {175, 155}},
        {window.spaceUsedLabel, 301, {50, 93}, {175, 113}},
        {window.totalSpaceLabel, 302, {50, 45}, {175, 65}},
        {window.separator1, 303, {175, 135}, {185, 155}},
        {window.separator2, 304, {175, 93}, {185, 113}},
        {window.separator3, 305, {175, 45}, {185, 65}},
        {window.spaceUsedUnit, 306, {380, 93}, {425, 113}},
        {window.totalSpaceUnit, 307, {380, 45}, {425, 65}},
        {window.folderBitmap, 400, {5, 125}, {45, 165}},
        {window.pieBitmap, 401, {5, 80}, {45, 120}},
        {window.pieSliceBitmap, 402, {5, 35}, {45, 75}},
        {window.fishBitmap, 404, {5, 7}, {45, 27}},
        {window.closeButton, 200, {403, 5}, {425, 27}},
    };
    for (const Row& row : layout) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.control.id(), row.id);
        EXPECT_EQ(row.control.rect(), IRectangle(row.lowerLeft, row.upperRight));
        // On Qt's side: y counted from the top of the 190-pixel frame.
        QWidget* widget = widgetOf(row.control);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), frame);
        // For example, folderField, from (190,137) to (423,150), must be the Qt rectangle at x
        // 190, y 190 - 150 = 40, with width 233 and height 13.
        EXPECT_EQ(widget->geometry(), QRect(row.lowerLeft.x(), 190 - row.upperRight.y(),
                                            row.upperRight.x() - row.lowerLeft.x(),
                                            row.upperRight.y() - row.lowerLeft.y()));
    }
}

TEST_F(DiskUsageWindowTest, TheFrameIsHiddenCentredAndOfItsFixedSize) {
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(window.size(), ISize(430, 190));
    EXPECT_EQ(frame->size(), QSize(430, 190));
    // Equal minimum and maximum sizes keep the frame from being resized.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    ISize desktop = IWindow::desktopWindow()->size();
    IPoint expected = centredPosition(desktop, ISize(430, 190));
    EXPECT_EQ(window.position(), expected);
    // Qt measures y from the desktop's top. On a 1024 by 768 desktop the centred point is (297,
    // 289), and the frame's top edge stands at 768 - 289 - 190 = 289.
    EXPECT_EQ(frame->pos(), QPoint(expected.x(), desktop.height() - expected.y() - 190));
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    // The title is checked through ITitle too, because the worker appends its Kb suffix to the
    // text read back from there.
    EXPECT_EQ(frame->windowTitle(), "Disk usage");
    EXPECT_EQ(window.title.text(), "Disk usage");
}

TEST_F(DiskUsageWindowTest, LabelsShowTheirTextsAtTheBottomLeftOnOneLine) {
    const std::pair<const IStaticText&, const char*> labels[] = {
        {window.folderLabel, "Current folder"},
        {window.spaceUsedLabel, "Space used"},
        {window.totalSpaceLabel, "Total space used"},
        {window.separator1, " : "},
        {window.separator2, " : "},
        {window.separator3, " : "},
        {window.spaceUsedUnit, "Bytes"},
        {window.totalSpaceUnit, "Bytes"},
    };
    for (const auto& [label, text] : labels) {
        SCOPED_TRACE(text);
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(label.alignment(), IStaticText::bottomLeft);
        // qobject_cast yields null for any widget that is not a QLabel, and the ASSERT then stops
        // the test before the null is used.
        auto* qtLabel = qobject_cast<QLabel*>(widgetOf(label));
        ASSERT_NE(qtLabel, nullptr);
        EXPECT_EQ(qtLabel->alignment(), Qt::AlignLeft | Qt::AlignBottom);
        EXPECT_FALSE(qtLabel->wordWrap());
        EXPECT_EQ(qtLabel->textFormat(), Qt::PlainText);
        // The text fits its rectangle, so nothing of it is cut.
        EXPECT_LE(qtLabel->fontMetrics().horizontalAdvance(qtLabel->text()), qtLabel->width() + 2);
    }
}

TEST_F(DiskUsageWindowTest, EntryFieldsAreReadOnlyBorderlessLimitedAndPaleGrey) {
    const std::pair<const IEntryField&, const char*> fields[] = {
        {window.folderField, ""},
        {window.spaceUsedField, ""},
        {window.totalSpaceField, ""},
        {window.statusField, "Examining disk usage..."},
    };
    for (const auto& [field, text] : fields) {
        SCOPED_TRACE(field.id());
        // Only the status field starts with text; the other three stay empty until the worker's
        // results are served.
        EXPECT_EQ(field.text(), text);
        EXPECT_FALSE(field.isWriteable());
        EXPECT_FALSE(field.hasMargin());
        EXPECT_EQ(field.limit(), 255u);
        auto* edit = qobject_cast<QLineEdit*>(widgetOf(field));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->hasFrame());
        EXPECT_EQ(edit->maxLength(), 255);
        // 204, 204, 204 is the pale grey of the test's name, set as the palette's base colour,
        // which a QLineEdit fills its background with.
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(204, 204, 204));
    }
}

// The rows of an image that hold a dark pixel of text.
int inkRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

TEST_F(DiskUsageWindowTest, FieldsShowTheirTextWholeTallLettersAndDescendersIncluded) {
    const QString text = QStringLiteral("Xgjpqy|/ 4294967295");
    // A field that cuts off the tops of the tall letters or the descenders shows fewer ink rows
    // than this reference.
    QLabel reference;
    reference.setFont(frame->font());
    reference.setText(text);
    // At 400 by 60 the reference has room for the whole text, so its count is the text's full
    // height.
    reference.resize(400, 60);
    int whole = inkRows(reference.grab().toImage());
    // More than 8 rows shows that the reference drew text at all before the fields are compared
    // with it.
    ASSERT_GT(whole, 8);
    for (const IEntryField* field : {&window.folderField, &window.spaceUsedField,
                                     &window.totalSpaceField, &window.statusField}) {
        SCOPED_TRACE(field->id());
        auto* edit = qobject_cast<QLineEdit*>(widgetOf(*field));
        edit->setText(text);
        // Moves the view to the start of the text, where the tall letters and descenders are,
        // whatever the field's width.
        edit->setCursorPosition(0);
        EXPECT_EQ(inkRows(edit->grab().toImage()), whole);
    }
}

TEST_F(DiskUsageWindowTest, TypingChangesNoField) {
    frame->show();
    auto* edit = qobject_cast<QLineEdit*>(widgetOf(window.folderField));
    edit->setFocus();
    // The field is read-only, so these keys must leave its text without the typed word.
    QTest::keyClicks(edit, "typed");
    EXPECT_EQ(window.folderField.text().str().find("typed"), std::string::npos);
}

TEST_F(DiskUsageWindowTest, TheFrameFontReachesEveryControlAndTheTitleBar) {
    QFont font = frame->font();
    EXPECT_EQ(font.family(), "Helvetica");
    EXPECT_EQ(font.pointSize(), 10);
    const IWindow* controls[] = {
        &window.folderField,     &window.spaceUsedField, &window.totalSpaceField,
        &window.statusField,     &window.folderLabel,    &window.spaceUsedLabel,
        &window.totalSpaceLabel, &window.separator1,     &window.separator2,
        &window.separator3,      &window.spaceUsedUnit,  &window.totalSpaceUnit,
        &window.closeButton,     &window.title,
    };
    for (const IWindow* control : controls) {
        SCOPED_TRACE(control->id());
        QWidget* widget = widgetOf(*control);
        EXPECT_EQ(widget->font(), font);
        EXPECT_FALSE(
            widget->testAttribute(Qt::WA_SetFont)); // taken from the frame, not set on its own
    }
}

TEST_F(DiskUsageWindowTest, PicturesAreWholeAndTheCloseButtonHasNoBorder) {
    const std::pair<const IBitmapControl&, QSize> bitmaps[] = {
        {window.folderBitmap, {40, 40}},
        {window.pieBitmap, {41, 41}},
        {window.pieSliceBitmap, {41, 41}},
        {window.fishBitmap, {40, 20}},
    };
    for (const auto& [bitmap, size] : bitmaps) {
        // dynamic_cast gives null for any other widget class, which stops the test before
        // picture() is called.
        auto* widget = dynamic_cast<BitmapWidget*>(widgetOf(bitmap));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->picture().size(), size) << bitmap.id();
    }
    auto* button = dynamic_cast<PictureButton*>(widgetOf(window.closeButton));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->picture().size(), QSize(16, 16));
    EXPECT_FALSE(button->hasBorder());
    EXPECT_FALSE(window.closeButton.hasBorder());
}

TEST_F(DiskUsageWindowTest, TheCloseButtonHoldsTheFocusWhenShown) {
    window.show();
    // Focus is given only within the active window, so the frame is made active first.
    QApplication::setActiveWindow(frame);
    // The condition is checked again while events are served, as the focus moves through the event
    // queue.
    EXPECT_TRUE(processEventsUntil(
        [&] { return QApplication::focusWidget() == widgetOf(window.closeButton); }));
    EXPECT_TRUE(window.closeButton.hasFocus());
}

// One window per process, as in the program: its worker writes the
// process-wide scan counters. (CTest runs every test in a process of its own.)
TEST_F(DiskUsageWindowTest, CommandTwoHundredClosesWhateverItsHighBitsOthersPassWithNoEffect) {
    // Each of these has low 16 bits other than 200: 201, 0, 200 shifted into the high half, and
    // 199 under all-ones high bits.
    for (std::uint32_t other : {201u, 0u, 200u << 16, 0xFFFF0000u | 199}) {
        IEvent event(&window, WM_COMMAND, other, CMDSRC_PUSHBUTTON);
        // False means the handler left the event unhandled.
        EXPECT_FALSE(window.commandHandler.dispatchHandlerEvent(event)) << other;
    }
    QCoreApplication::sendPostedEvents();
    // After posted events are delivered the window still exists, so the other commands posted
    // nothing that closes it.
    EXPECT_TRUE(window.isValid());
    // Each of these has 200 in its low 16 bits, whatever the high 16 are.
    for (std::uint32_t close : {200u, 0x00010000u | 200, 0xFFFF0000u | 200}) {
        IEvent event(&window, WM_COMMAND, close, CMDSRC_PUSHBUTTON);
        EXPECT_TRUE(window.commandHandler.dispatchHandlerEvent(event)) << close;
    }
    // Nothing is closed inside the handler: the requests are posted.
    EXPECT_TRUE(window.isValid());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window.isValid());
}

TEST_F(DiskUsageWindowTest, OtherCommandsThroughTheFrameHaveNoEffect) {
    IEvent event(&window, WM_COMMAND, 201, CMDSRC_OTHER);
    EXPECT_TRUE(window.dispatch(event)); // the frame's own handling swallows it
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(window.isValid());
}

// The values are bits: byBoth has both, so both branches below run for it, the button first.
enum CloseWay { byEsc = 1, byButton = 2, byBoth = 3 };

class DiskUsageWindowClose : public DiskUsageWindowTest,
                             public ::testing::WithParamInterface<CloseWay> {};

TEST_P(DiskUsageWindowClose, ClosesTheWindowOnceAndEndsTheLoop) {
    CloseWay way = GetParam();
    window.show();
    QApplication::setActiveWindow(frame);
    int destroyed = 0;
    // Counts the frame's destruction, so that both ways together must still destroy it only once.
    QObject::connect(frame, &QObject::destroyed, [&] { ++destroyed; });
    // The button's click is delivered at once; the key goes through the
    // window system, which may serve the queue as well.
    if (way & byButton)
        qobject_cast<QAbstractButton*>(widgetOf(window.closeButton))->click();
    if (way & byEsc) {
        // Esc works wherever the focus is, in a field too.
        widgetOf(window.folderField)->setFocus();
        QTest::keyClick(frame->windowHandle(), Qt::Key_Escape);
    }
    // Serving the loop carries out the close. runMessageLoop has to report true, and by then the
    // frame must have been destroyed exactly once.
    EXPECT_TRUE(runMessageLoop());
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(window.isValid());
    // A destroyed window's controls no longer map to a widget.
    EXPECT_FALSE(widgetOf(window.statusField));
    // The closed window still answers, with no effect.
    window.statusField.setText("late");
    EXPECT_EQ(window.statusField.text(), "");
}

INSTANTIATE_TEST_SUITE_P(EscTheButtonOrBoth, DiskUsageWindowClose,
                         ::testing::Values(byEsc, byButton, byBoth));

TEST_F(DiskUsageWindowTest, ACloseRequestedBeforeTheLoopIsServedWhenItRuns) {
    window.close();
    // close only posts the request, so the window is still valid until a loop runs.
    EXPECT_TRUE(window.isValid());
    EXPECT_TRUE(runMessageLoop());
    // Running the loop later still delivers the request and destroys the window.
    EXPECT_FALSE(window.isValid());
}

} // namespace

/*
 * Builds top-level frames on FrameWidget and keeps the application's frame count in step with
 * their widgets. The constructor titles the frame from the resource text, binds accelerator keys
 * that each dispatch a WM_COMMAND to the frame, and fixes the frame's size to the desktop's inner
 * three-quarters. It then attaches an IFrameHandler, which deletes the widget on a close request.
 * close only posts that request through WindowGuard, so it runs later and is dropped if the frame
 * is gone by then.
 */
#include "IFrameWindow.hpp"

#include "FrameWidget.hpp"
#include "GuiApplication.hpp"
#include "IColor.hpp"
#include "IEvent.hpp"
#include "IFrameHandler.hpp"
#include "IInvalidParameter.hpp"
#include "IResourceLibrary.hpp"
#include "QtText.hpp"
#include "VirtualKeys.hpp"
#include "WindowGuard.hpp"
#include "WindowMessages.hpp"
#include "WindowPlatform.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include <string>

namespace {

// The dialog background of the original's default scheme; the bitmaps' own
// background is drawn in it too.
const IColor dialogBackgroundColor(204, 204, 204);

// Each entry becomes a QShortcut child of the frame's widget, so the shortcuts go with the widget;
// a non-virtual or unmapped key throws, and the constructor's catch then deletes the widget with
// the shortcuts already made.
void bindAcceleratorTable(IFrameWindow& frame, QWidget* widget, const IResourceId& resId) {
    for (const AcceleratorEntry& entry : resId.resourceLibrary().loadAcceleratorTable(resId)) {
        if (!(entry.flags & AF_VIRTUALKEY))
            throw IInvalidParameter("Accelerator table " + std::to_string(resId.id()) +
                                    " holds a key that is not a virtual key");
        int qtKey = qtKeyOfVirtualKey(entry.key);
        if (qtKey == 0)
            throw IInvalidParameter("Accelerator table " + std::to_string(resId.id()) +
                                    " holds an unknown virtual key");
        std::uint16_t command = entry.command;
        auto* shortcut = new QShortcut(QKeySequence(qtKey), widget);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, widget, [&frame, command] {
            IEvent event(&frame, WM_COMMAND, command, CMDSRC_ACCELERATOR);
            frame.dispatch(event);
        });
    }
}

} // namespace

IFrameWindow::IFrameWindow(const IResourceId& resId, const Style& style) : IWindow(resId.id()) {
    auto* widget =
        new FrameWidget([this] { close(); }, style.contains(border), style.contains(titleBar));
    platform().widget = widget;
    platform().styleWord = style.asUnsignedLong();
    // Counted here and uncounted in destroyPlatformWindow, which both the catch below and the
    // destructor call.
    GuiApplication::frameCreated();
    // From here on the destructor does not run if a step fails: undo by hand.
    try {
        if (style.contains(titleBar))
            if (std::optional<IString> text = resId.resourceLibrary().findText(resId.id());
                text && !text->empty())
                widget->setWindowTitle(windowplatform::toQString(*text));
        if (style.contains(accelerator))
            bindAcceleratorTable(*this, widget, resId);
        if (style.contains(dialogBackground))
            setBackgroundColor(dialogBackgroundColor);
        IRectangle shellRect = nextShellRect();
        widget->setFixedSize(shellRect.width(), shellRect.height());
        // moveTo measures from the widget's height, so the size is fixed before the move.
        moveTo(shellRect.bottomLeft());
        widget->arrange();
        platform().frameHandler = std::make_unique<IFrameHandler>();
        platform().frameHandler->handleEventsFor(this);
    } catch (...) {
        destroyPlatformWindow();
        throw;
    }
}

IFrameWindow::~IFrameWindow() {
    // Retired first, so that a close that was posted and is still queued is dropped instead of
    // reaching a frame being destroyed.
    WindowGuard::retire(static_cast<IWindow*>(this));
    if (platform().frameHandler)
        platform().frameHandler->stopHandlingEventsFor(this);
    platform().frameHandler.reset();
    destroyPlatformWindow();
}

IFrameWindow& IFrameWindow::close() {
    IFrameWindow* frame = this;
    // Posted rather than dispatched at once: the WM_CLOSE that deletes the widget runs from the
    // event loop, not inside the caller's own event, and WindowGuard drops it if the frame has
    // been destroyed by then.
    WindowGuard::post(static_cast<const IWindow*>(frame), [frame] {
        IEvent event(frame, WM_CLOSE);
        frame->dispatch(event);
    });
    return *this;
}

IRectangle IFrameWindow::nextShellRect() {
    // An eighth of the desktop in from each side.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 640 by 480 desktop is assumed.
    int width = screen ? screen->geometry().width() : 640;
    int height = screen ? screen->geometry().height() : 480;
    // Example: on a 1920 by 1080 screen the rectangle runs from (240, 135) to (1680, 945), a 1440
    // by 810 frame.
    return IRectangle(IPoint(width / 8, height / 8),
                      IPoint(width - width / 8, height - height / 8));
}

bool IFrameWindow::defaultProcessing(IEvent&) {
    return false;
}

void IFrameWindow::destroyPlatformWindow() {
    QWidget* widget = platform().widget;
    // With no widget it returns early, so frameDestroyed is called only when a widget is actually
    // deleted.
    if (!widget)
        return;
    delete widget;
    GuiApplication::frameDestroyed();
}

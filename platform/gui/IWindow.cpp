/*
 * Base of every window: each IWindow owns a Platform record with its id, widget, owner and style
 * word, enlists with WindowGuard when made and retires when destroyed. Positions are bottom-up,
 * counted from the lower-left of the parent, or of the desktop for top-level windows, and are
 * flipped to Qt's top-down coordinates on each read and write. Events go through dispatch to the
 * attached handlers, newest first, then to defaultProcessing. The desktop is a single window
 * without a widget that is always valid and visible.
 */
#include "IWindow.hpp"

#include "ChildPlacement.hpp"
#include "FrameWidget.hpp"
#include "GuiApplication.hpp"
#include "IColor.hpp"
#include "IEvent.hpp"
#include "IFont.hpp"
#include "IHandler.hpp"
#include "StandInFont.hpp"
#include "WindowGuard.hpp"
#include "WindowPlatform.hpp"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

#include <algorithm>

namespace {

class DesktopWindow : public IWindow {
public:
    // Id 1 and no widget; isDesktop makes it valid and visible, and controls made on it get no
    // parent widget.
    DesktopWindow() : IWindow(1) { platform().isDesktop = true; }
};

} // namespace

IWindow::IWindow(unsigned long id) : m_platform(std::make_unique<Platform>()) {
    GuiApplication::ensure();
    m_platform->id = id;
    WindowGuard::enlist(this);
}

IWindow::~IWindow() {
    // Dead first: calls from other threads are dropped from here on.
    WindowGuard::retire(this);
    // Each handler only forgets this window here, without calling back into it.
    for (IHandler* handler : m_handlers)
        handler->forgetWindow(this);
    // A widget the window does not own, such as a frame's title bar, is left to its owner.
    if (m_platform->ownsWidget)
        delete m_platform->widget.data();
}

IWindow* IWindow::desktopWindow() {
    // Never destroyed, like the desktop itself.
    static IWindow* desktop = new DesktopWindow;
    return desktop;
}

unsigned long IWindow::id() const {
    return m_platform->id;
}

bool IWindow::isValid() const {
    return m_platform->isDesktop || m_platform->widget;
}

IWindow& IWindow::show(bool visible) {
    if (QWidget* widget = m_platform->widget) {
        widget->setVisible(visible);
        // Only top-level windows are raised and activated; children are only shown or hidden.
        if (visible && widget->isWindow()) {
            widget->raise();
            widget->activateWindow();
        }
    }
    return *this;
}

bool IWindow::isVisible() const {
    if (m_platform->isDesktop)
        return true;
    QWidget* widget = m_platform->widget;
    return widget && widget->isVisible();
}

IWindow& IWindow::setFocus() {
    if (QWidget* widget = m_platform->widget)
        widget->setFocus(Qt::OtherFocusReason);
    return *this;
}

bool IWindow::hasFocus() const {
    QWidget* widget = m_platform->widget;
    // True when the widget is its window's focus widget, whether or not that window is active.
    return widget && widget->window()->focusWidget() == widget;
}

IWindow& IWindow::setFont(const IFont& font) {
    if (QWidget* widget = m_platform->widget) {
        // Children take it: none of them sets a font of its own.
        widget->setFont(standInFont(font));
    }
    return *this;
}

IWindow& IWindow::setBackgroundColor(const IColor& color) {
    if (QWidget* widget = m_platform->widget) {
        QColor qtColor(color.redMix(), color.greenMix(), color.blueMix());
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, qtColor);
        // Base is set too, so that text fields and other input widgets take the colour.
        palette.setColor(QPalette::Base, qtColor);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    return *this;
}

IWindow& IWindow::moveTo(const IPoint& position) {
    if (QWidget* widget = m_platform->widget) {
        QWidget* parent = widget->isWindow() ? nullptr : widget->parentWidget();
        // Example: a parent 300 high, a widget 20 high and y = 10 give Qt y = 300 - 10 - 20 = 270.
        int parentHeight = parent ? parent->height() : windowplatform::desktopHeight();
        if (!widget->isWindow())
            windowplatform::keepAtBottom(widget, position.y());
        widget->move(position.x(), parentHeight - position.y() - widget->height());
    }
    return *this;
}

IWindow& IWindow::sizeTo(const ISize& size) {
    if (QWidget* widget = m_platform->widget) {
        // The lower-left corner is read before resizing and restored after, so the window grows
        // upward and rightward with its bottom edge in place.
        IPoint lowerLeft = position();
        // Top-level windows get a fixed size; children get a plain resize.
        if (widget->isWindow())
            widget->setFixedSize(size.width(), size.height());
        else
            widget->resize(size.width(), size.height());
        moveTo(lowerLeft);
        if (auto* frame = dynamic_cast<FrameWidget*>(widget))
            frame->arrange();
        else
            windowplatform::keepChildrenAtBottom(widget);
    }
    return *this;
}

IPoint IWindow::position() const {
    QWidget* widget = m_platform->widget;
    if (!widget)
        return IPoint();
    QWidget* parent = widget->isWindow() ? nullptr : widget->parentWidget();
    int parentHeight = parent ? parent->height() : windowplatform::desktopHeight();
    return IPoint(widget->x(), parentHeight - widget->y() - widget->height());
}

ISize IWindow::size() const {
    if (m_platform->isDesktop) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? ISize(screen->geometry().width(), screen->geometry().height()) : ISize();
    }
    QWidget* widget = m_platform->widget;
    return widget ? ISize(widget->width(), widget->height()) : ISize();
}

IRectangle IWindow::rect() const {
    return IRectangle(position(), size());
}

IWindow& IWindow::addHandler(IHandler* handler) {
    // Inserted at the front, so the newest handler sees events first; a handler already attached
    // is not added twice.
    if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
        m_handlers.insert(m_handlers.begin(), handler);
    return *this;
}

IWindow& IWindow::removeHandler(IHandler* handler) {
    std::erase(m_handlers, handler);
    return *this;
}

bool IWindow::dispatch(IEvent& event) {
    // A handler may detach itself or others while it runs: walk a copy, and
    // skip those that have gone from the list meanwhile.
    std::vector<IHandler*> handlers = m_handlers;
    for (IHandler* handler : handlers) {
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
            continue;
        // The first enabled handler that handles the event ends the walk; defaultProcessing runs
        // only when none does.
        if (handler->isEnabled() && handler->dispatchHandlerEvent(event))
            return true;
    }
    return defaultProcessing(event);
}

bool IWindow::defaultProcessing(IEvent&) {
    return false;
}

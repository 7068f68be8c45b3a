/*
 * Installs, on X only, a native event filter that turns a destroy notification for one of the
 * process's top-level widgets into a queued close(). The filter always returns false, so Qt still
 * handles every event as usual.
 */
#include "DestroyedWindowWatch.hpp"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

class Filter : public QAbstractNativeEventFilter {
public:
    virtual bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type marks an event sent by another client; masking it off lets
        // those events match too.
        if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // A window the process destroys itself is no longer known by then.
        QWidget* widget = QWidget::find(destroyed->window);
        if (!widget || !widget->isWindow())
            return false;
        QPointer<QWidget> window = widget;
        // The close is posted instead of called inside the event. The QPointer skips a window
        // deleted before the call is served.
        QMetaObject::invokeMethod(
            widget,
            [window] {
                if (window)
                    window->close();
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void DestroyedWindowWatch::install() {
    // Other platforms deliver no xcb events, so no filter is installed there.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Lives as long as the application, which is never destroyed.
    static Filter filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

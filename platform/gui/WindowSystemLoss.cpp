#include "WindowSystemLoss.hpp"

#include "UncaughtExceptionHandler.hpp"

#include <QGuiApplication>

#include <atomic>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// Qt's own X connection, which lasts as long as the application: it is never
// destroyed.
std::atomic<xcb_connection_t*> g_connection = nullptr;
std::atomic<bool> g_wayland = false;

[[noreturn]] void endLost() {
    endAbnormally({"Unhandled exception: the connection to the window system was lost\n"});
}

void endIfLostAtExit() {
    xcb_connection_t* connection = g_connection;
    if (xcb_connection_has_error(connection) != 0)
        endLost();
}

} // namespace

void WindowSystemLoss::watch() {
    const QString platform = QGuiApplication::platformName();
    g_wayland = platform.startsWith(QLatin1String("wayland"));
    auto* x11 = platform == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    g_connection = connection;
    // Registered once the application is made, so it runs before the exit
    // hooks that Qt registered while it was made.
    std::atexit(endIfLostAtExit);
}

void WindowSystemLoss::endIfLost(const QString& message) {
    xcb_connection_t* connection = g_connection;
    if (connection && xcb_connection_has_error(connection) != 0)
        endLost();
    if (g_wayland && message.startsWith(QLatin1String("The Wayland connection ")))
        endLost();
}

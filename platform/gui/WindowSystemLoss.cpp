#include "WindowSystemLoss.hpp"

#include "UncaughtExceptionHandler.hpp"

#include <QGuiApplication>

#include <atomic>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// Qt's own connection, which lasts as long as the application: it is never
// destroyed.
std::atomic<xcb_connection_t*> g_connection = nullptr;

void endIfLostAtExit() {
    WindowSystemLoss::endIfLost();
}

} // namespace

void WindowSystemLoss::watch() {
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    g_connection = connection;
    // Registered after Qt's own hooks, so it runs before them.
    std::atexit(endIfLostAtExit);
}

void WindowSystemLoss::endIfLost() {
    xcb_connection_t* connection = g_connection;
    if (connection && xcb_connection_has_error(connection) != 0)
        endAbnormally({"Unhandled exception: the connection to the window system was lost\n"});
}

#include "GuiApplication.hpp"

#include "IOutOfWindowResource.hpp"
#include "UncaughtExceptionHandler.hpp"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// Touched by the GUI thread only.
int g_liveFrames = 0;

// While the application is being made, a fatal message means that the window
// system cannot be reached: the process ends as it would for an uncaught
// failure of the class library.
void fatalWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Unhandled exception: %s\n",
                     IOutOfWindowResource("the window system cannot be reached").what());
        std::fflush(stderr);
        std::_Exit(3);
    }
}

} // namespace

void GuiApplication::ensure() {
    if (QCoreApplication::instance())
        return;
    installUncaughtExceptionHandler();
    // Qt keeps argc and argv for the application's life; the program's own
    // arguments are not Qt's business.
    static int argc = 1;
    static char name[] = "diskusage";
    static char* argv[] = {name, nullptr};
    // The X connection carries no descriptors: with shared-memory window
    // contents the server hands one over for every backing store, and when
    // the process has no descriptor number free at that moment the connection
    // is shut down and the GUI thread waits for that reply for ever. Launchers
    // and low limits leave processes short of descriptors; a window this
    // small gains nothing from shared memory. A choice made in the
    // environment is left alone.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    QtMessageHandler previous = qInstallMessageHandler(fatalWhileStarting);
    auto* application = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    // The layer ends the loop itself, when the last frame has gone.
    application->setQuitOnLastWindowClosed(false);
}

bool GuiApplication::exists() {
    return QCoreApplication::instance() != nullptr;
}

bool GuiApplication::isGuiThread() {
    QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

void GuiApplication::post(std::function<void()> call) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void GuiApplication::frameCreated() {
    ++g_liveFrames;
}

void GuiApplication::frameDestroyed() {
    if (--g_liveFrames == 0)
        post([] {
            if (g_liveFrames == 0)
                QCoreApplication::exit(0);
        });
}

int GuiApplication::liveFrames() {
    return g_liveFrames;
}

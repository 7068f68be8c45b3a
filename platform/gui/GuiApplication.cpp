#include "GuiApplication.hpp"

#include "DestroyedWindowWatch.hpp"
#include "UncaughtExceptionHandler.hpp"
#include "WindowSystemChoice.hpp"
#include "WindowSystemLoss.hpp"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Touched by the GUI thread only.
int g_liveFrames = 0;

// Where Qt would have sent its messages.
QtMessageHandler g_qtHandler = nullptr;
// True while the application is being made.
std::atomic<bool> g_starting = false;

// Qt's fatal errors take the road of every failure that escapes: their text on
// standard error and exit code 3, in place of an abort. While the application
// is being made, a fatal error means that the window system cannot be reached.
// Qt warns before it ends the process on a broken connection; the loss takes
// the same road, in place of that warning.
void handleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    WindowSystemLoss::endIfLost(message);
    if (type != QtFatalMsg) {
        if (g_qtHandler)
            g_qtHandler(type, context, message);
        return;
    }
    const QByteArray text = message.toLocal8Bit();
    const std::string_view failure(text.constData(), std::size_t(text.size()));
    if (g_starting)
        endAbnormally({failure, "\nUnhandled exception: the window system cannot be reached\n"});
    endAbnormally({"Unhandled exception: ", failure, "\n"});
}

} // namespace

void GuiApplication::ensure() {
    if (QCoreApplication::instance())
        return;
    installUncaughtExceptionHandler();
    // Qt keeps argc and argv for the application's life; the program's own
    // arguments are not Qt's business. The one argument Qt gets is the
    // platform to use, when the user has chosen none.
    static int argc = 1;
    static char name[] = "diskusage";
    static char platformOption[] = "-platform";
    static std::string platforms;
    static char* argv[] = {name, nullptr, nullptr, nullptr};
    if (const char* choice =
            windowSystemChoice(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"))) {
        platforms = choice;
        argv[argc++] = platformOption;
        argv[argc++] = platforms.data();
    }
    // The X connection carries no descriptors: with shared-memory window
    // contents the server hands one over for every backing store, and when
    // the process has no descriptor number free at that moment the connection
    // is shut down and the GUI thread waits for that reply for ever. Launchers
    // and low limits leave processes short of descriptors; a window this
    // small gains nothing from shared memory. A choice made in the
    // environment is left alone.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    g_qtHandler = qInstallMessageHandler(handleQtMessage);
    g_starting = true;
    auto* application = new QApplication(argc, argv);
    g_starting = false;
    // The layer ends the loop itself, when the last frame has gone.
    application->setQuitOnLastWindowClosed(false);
    DestroyedWindowWatch::install();
    WindowSystemLoss::watch();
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

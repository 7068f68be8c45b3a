/*
 * Lets tests drive Qt's event loop. One helper serves the queue until a condition holds, and
 * another runs the application's loop under a single-shot watchdog. A third acts on a modal box
 * from a timer that fires within the box's own loop, and texts are copied into storage that lives
 * until the process ends.
 */
#include "GuiSupport.hpp"

#include "IApplication.hpp"
#include "ICurrentApplication.hpp"
#include "WindowPlatform.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

QWidget* widgetOf(const IWindow& window) {
    return window.platform().widget.data();
}

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Each pass spends at most 10 ms on events, so the deadline is checked at least that
        // often.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool runMessageLoop(std::chrono::milliseconds timeout) {
    bool stopped = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        // Set before exit, so the return value tells a watchdog stop from a loop that ended by
        // itself.
        stopped = true;
        QCoreApplication::exit(0);
    });
    watchdog.start(timeout);
    IApplication::current().run();
    return !stopped;
}

void whenModalBoxShows(std::function<void(QMessageBox&)> action) {
    // Polls from a timer, since the box runs a loop of its own.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(*box);
    });
    timer->start(10);
}

const char* lastingText(const std::string& text) {
    static std::mutex mutex;
    // Never deleted, so the texts also outlive static destructors that run at exit.
    static auto* texts = new std::vector<std::unique_ptr<std::string>>;
    std::lock_guard lock(mutex);
    texts->push_back(std::make_unique<std::string>(text));
    return texts->back()->c_str();
}

} // namespace testsupport

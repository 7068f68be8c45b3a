#pragma once

// Helpers for in-process window tests on Qt's offscreen platform (the tests'
// environment sets QT_QPA_PLATFORM=offscreen).
//
// - widgetOf() gives the Qt widget behind a window of the layer, for looking
//   at what the layer made; null once the platform window is gone.
// - processEventsUntil() serves the GUI thread's queue until the condition
//   holds or the time is up, and tells which.
// - runMessageLoop() runs the program's message loop with a watchdog.
// - lastingText() keeps a folder text alive for a window's worker.
// - whenModalBoxShows() arranges for the action to run on the modal message
//   box once it is shown, from within its own loop.

#include "IWindow.hpp"

#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

class QMessageBox;

namespace testsupport {

QWidget* widgetOf(const IWindow& window);

bool processEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the message loop (ICurrentApplication::run) and gives true when it ended
// by itself; after the timeout it is stopped and false is given.
bool runMessageLoop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

void whenModalBoxShows(std::function<void(QMessageBox&)> action);

// A copy of the text that lasts until the process ends, as the program's own
// arguments do: the worker that a DiskUsageWindow starts reads its folder text
// for as long as it runs, which may be past the window and the test.
const char* lastingText(const std::string& text);

} // namespace testsupport

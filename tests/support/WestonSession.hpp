#pragma once

// A private Wayland compositor (weston, on its headless back end) for one
// test, and what it shows.
//
// - Its socket lies in a runtime folder of its own (mode 0700), so tests may
//   run in parallel. It runs as a DisplayServer: ended when the session goes,
//   with SIGTERM, and the folder removed after it.
// - environment() gives what a program needs to reach it: XDG_RUNTIME_DIR and
//   WAYLAND_DISPLAY. Whether the program also sees an X display, and which
//   platform it asks Qt for, is the caller's business.
// - The compositor runs with its debugging protocol, so that its scene graph
//   tells which top-level windows it shows, with their titles and places.
//   Coordinates are the output's: origin at the top-left corner.

#include "DisplayServer.hpp"
#include "TempTree.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ShownWindow {
    std::string title;
    int x;
    int y;
};

class WestonSession {
public:
    // Why a test cannot run a Qt program under weston here (weston or Qt's
    // Wayland platform is not installed), or nothing if it can.
    static std::optional<std::string> whyUnavailable();

    WestonSession(int width = 1024, int height = 768);
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;
    ~WestonSession();

    std::vector<std::string> environment() const;

    // The top-level windows shown now whose titles match the extended regular
    // expression whole.
    std::vector<ShownWindow> shownWindows(const std::string& titlePattern);
    // The first of them, waiting for it to show; nothing after the timeout.
    std::optional<ShownWindow>
    waitForWindow(const std::string& titlePattern,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Ends the compositor now, as a window system that goes away under its
    // clients. The session's other calls fail from then on.
    void endServer();

private:
    TempTree m_runtime;
    std::unique_ptr<DisplayServer> m_server;
};

} // namespace testsupport

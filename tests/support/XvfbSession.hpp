#pragma once

// A private X server (Xvfb) for one test, and the xdotool calls that drive
// windows on it.
//
// - The server picks a free display itself (-displayfd), so tests may run in
//   parallel. It runs as a DisplayServer: ended when the session goes, with
//   SIGTERM, so that it removes its socket (/tmp/.X11-unix/X<n>); after a
//   server that died or had to be killed, the session removes the socket, if
//   no server answers there, and a lock (/tmp/.X<n>-lock) that names it.
// - environment() gives what a program needs to show its windows there:
//   DISPLAY, and QT_QPA_PLATFORM=xcb in place of the tests' offscreen platform.
// - Window ids are xdotool's decimal ids. Coordinates are the screen's: origin
//   at the top-left corner, y downwards.
// - There is no window manager: a window's position is exactly what its
//   program asks, and the title bar, if any, is the program's own.

#include "ChildProcess.hpp"
#include "DisplayServer.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct WindowGeometry {
    int x;
    int y;
    int width;
    int height;
};

class XvfbSession {
public:
    XvfbSession(int width = 1024, int height = 768);
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;
    ~XvfbSession();

    const std::string& display() const { return m_display; }
    // Where the server listens (/tmp/.X11-unix/X<n>), and its process: for a
    // test of what a server that dies leaves.
    std::string socketPath() const;
    pid_t serverPid() const { return m_server->pid(); }
    std::vector<std::string> environment() const;

    // A name pattern is an extended regular expression that must match the
    // whole window name; exactName() makes one that matches the text alone.
    static std::string exactName(const std::string& text);

    // The first shown window whose name matches, waiting for it to appear;
    // nothing after the timeout.
    std::optional<std::string>
    waitForWindow(const std::string& namePattern,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The windows shown now whose names match.
    std::vector<std::string> shownWindows(const std::string& namePattern);
    WindowGeometry geometry(const std::string& window);
    // The window's name (its title) as it stands now.
    std::string windowName(const std::string& window);

    // Gives the window the keyboard focus and types the key (xdotool's names:
    // "Escape", "Return").
    void pressKey(const std::string& window, const std::string& key);
    void click(int x, int y, int count = 1);
    // Presses the left button at the first point, moves to the second in a few
    // steps and lets go.
    void drag(int fromX, int fromY, int toX, int toY);
    // The text of the X primary selection, as a triple click in a label leaves it.
    std::string primarySelection();
    // Saves a picture of the whole screen (ImageMagick's import), for a person
    // to look at.
    void screenshot(const std::string& path);

    ToolResult run(std::vector<std::string> arguments);

    // Ends the server now, as a display that goes away under its clients.
    // The session's other calls fail from then on.
    void endServer();

private:
    void removeLeftovers() const;

    std::unique_ptr<DisplayServer> m_server;
    std::string m_display;
};

} // namespace testsupport

/*
 * Starts an Xvfb server that reports the display it chose on a pipe, and drives windows on it by
 * running xdotool, xclip and import in the session's environment. The constructor blocks until the
 * display line arrives, and every tool call goes through run(), so the server must still be up. On
 * destruction the server is ended first; then the socket and lock are removed only when the socket
 * no longer answers or the lock names this server's pid.
 */
#include "XvfbSession.hpp"

#include "DeadSocket.hpp"
#include "Fd.hpp"
#include "PollUntil.hpp"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Adds to `text` what Xvfb has written on the pipe so far; whether the line
// with its display number is whole.
bool displayLineRead(int descriptor, std::string& text) {
    // The read end does not block, so the loop drains what is there and stops at EAGAIN; a line
    // split across wakeups builds up in `text`.
    char buffer[32];
    ssize_t got;
    while ((got = read(descriptor, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(got));
    const bool whole = text.find('\n') != std::string::npos;
    // A read of zero is end of file: Xvfb closed the pipe, so with no newline yet no display will
    // come.
    if (got == 0 && !whole)
        throw std::runtime_error("Xvfb ended before reporting its display");
    // EAGAIN means only that nothing more has come yet; waitUntil calls again when the pipe is
    // readable.
    if (got < 0 && errno != EAGAIN && errno != EINTR)
        throw std::runtime_error("reading Xvfb's display failed");
    return whole;
}

// Parses the value of the line NAME=value in xdotool's --shell output, e.g. WIDTH=640 gives 640;
// std::stoi throws on a value that is not a number.
int valueAfter(const std::string& shellText, const std::string& name) {
    std::istringstream lines(shellText);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + "=", 0) == 0)
            return std::stoi(line.substr(name.size() + 1));
    throw std::runtime_error("xdotool gave no " + name + " in: " + shellText);
}

// Empty lines are dropped, so empty output or a trailing newline gives no entry.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

} // namespace

XvfbSession::XvfbSession(int width, int height) {
    // Xvfb writes the display it chose on descriptor 3 once it accepts
    // clients; the read end does not block, so that it is read as it comes.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    const Fd readEnd(pipeEnds[0]);
    Fd writeEnd(pipeEnds[1]);
    if (fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) != 0)
        throw std::runtime_error("fcntl failed");
    // Screen 0 at a depth of 24, e.g. 1024x768x24.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_server = std::make_unique<DisplayServer>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                                 "tcp", "-noreset"},
        std::vector<std::string>{}, writeEnd.get());
    // Closing this process's copy of the write end leaves Xvfb as the only writer, so if it exits
    // the reader sees end of file and throws rather than waiting out the 30 seconds.
    writeEnd.reset();
    std::string line;
    m_server->waitUntil(
        readEnd.get(), [&] { return displayLineRead(readEnd.get(), line); },
        std::chrono::seconds(30));
    // Appended to a new string, not "literal" + temporary: GCC 12 at -O3 warns
    // falsely (-Wrestrict) on the latter.
    m_display = std::string(":").append(line.substr(0, line.find('\n')));
}

XvfbSession::~XvfbSession() {
    // The server goes first, or its socket would still answer and be kept.
    m_server->end();
    removeLeftovers();
}

void XvfbSession::removeLeftovers() const {
    // A server that died or was killed leaves its socket, and its lock if it
    // made one (with -displayfd it makes none). Another server may have taken
    // the display since: its socket answers, and a lock names it.
    const std::string socket = socketPath();
    if (isDeadSocket(socket))
        unlink(socket.c_str());
    // For display ":99" this is /tmp/.X99-lock.
    const std::string lock = "/tmp/.X" + m_display.substr(1) + "-lock";
    std::ifstream lockFile(lock);
    pid_t owner = 0;
    // The lock holds its owner's pid as text; a lock that is missing, unreadable or names another
    // process stays.
    if (lockFile >> owner && owner == m_server->pid())
        unlink(lock.c_str());
}

void XvfbSession::endServer() {
    m_server->end();
}

std::string XvfbSession::socketPath() const {
    // substr(1) drops the colon, so ":99" gives X99.
    return "/tmp/.X11-unix/X" + m_display.substr(1);
}

std::vector<std::string> XvfbSession::environment() const {
    return {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb"};
}

ToolResult XvfbSession::run(std::vector<std::string> arguments) {
    return runTool(std::move(arguments), environment());
}

std::optional<std::string> XvfbSession::waitForWindow(const std::string& namePattern,
                                                      std::chrono::milliseconds timeout) {
    return firstShownWithin(timeout, [&] { return shownWindows(namePattern); });
}

// Backslash-escapes every extended-regex metacharacter, e.g. a.b (1) becomes a\.b \(1\).
std::string XvfbSession::exactName(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::vector<std::string> XvfbSession::shownWindows(const std::string& namePattern) {
    // Grouping before anchoring keeps an alternation such as A|B from matching only a prefix or a
    // suffix of the name.
    return linesOf(
        run({"xdotool", "search", "--onlyvisible", "--name", "^(" + namePattern + ")$"}).output);
}

WindowGeometry XvfbSession::geometry(const std::string& window) {
    std::string shell = run({"xdotool", "getwindowgeometry", "--shell", window}).output;
    return WindowGeometry{valueAfter(shell, "X"), valueAfter(shell, "Y"),
                          valueAfter(shell, "WIDTH"), valueAfter(shell, "HEIGHT")};
}

std::string XvfbSession::windowName(const std::string& window) {
    std::string name = run({"xdotool", "getwindowname", window}).output;
    // xdotool ends the name with a newline, which is not part of the title.
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

void XvfbSession::pressKey(const std::string& window, const std::string& key) {
    // --sync waits until the focus has moved, so the key reaches this window.
    run({"xdotool", "windowfocus", "--sync", window});
    run({"xdotool", "key", key});
}

void XvfbSession::click(int x, int y, int count) {
    // Button 1, pressed `count` times 80 ms apart, after the pointer has reached the point.
    run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
         "--repeat", std::to_string(count), "--delay", "80", "1"});
}

void XvfbSession::drag(int fromX, int fromY, int toX, int toY) {
    run({"xdotool", "mousemove", "--sync", std::to_string(fromX), std::to_string(fromY),
         "mousedown", "1"});
    // Integer steps of a quarter each, ending exactly at the target: from x 0 to 10 the pointer
    // lands at 2, 5, 7, 10.
    for (int step = 1; step <= 4; ++step)
        run({"xdotool", "mousemove", "--sync", std::to_string(fromX + (toX - fromX) * step / 4),
             std::to_string(fromY + (toY - fromY) * step / 4)});
    run({"xdotool", "mouseup", "1"});
}

std::string XvfbSession::primarySelection() {
    return run({"xclip", "-o", "-selection", "primary"}).output;
}

void XvfbSession::screenshot(const std::string& path) {
    run({"import", "-window", "root", path});
}

} // namespace testsupport

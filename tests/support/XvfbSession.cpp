#include "XvfbSession.hpp"

#include "Fd.hpp"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Reads the display number that Xvfb writes once it accepts clients.
std::string readDisplayNumber(int descriptor, std::chrono::milliseconds timeout) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw std::runtime_error("Xvfb did not report its display in time");
        pollfd waiting{descriptor, POLLIN, 0};
        int ready = poll(&waiting, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[32];
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            throw std::runtime_error("Xvfb ended before reporting its display");
        text.append(buffer, std::size_t(got));
    }
    return text.substr(0, text.find('\n'));
}

int valueAfter(const std::string& shellText, const std::string& name) {
    std::istringstream lines(shellText);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + "=", 0) == 0)
            return std::stoi(line.substr(name.size() + 1));
    throw std::runtime_error("xdotool gave no " + name + " in: " + shellText);
}

// Whether a socket file is there that no server listens on.
bool refusesConnections(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const Fd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return probe &&
           connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
           errno == ECONNREFUSED;
}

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
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    const Fd readEnd(pipeEnds[0]);
    Fd writeEnd(pipeEnds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    try {
        m_server.reset(new ChildProcess(
            {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
            writeEnd.get()));
        writeEnd.reset();
        // Appended to a new string, not "literal" + temporary: GCC 12 at -O3 warns
        // falsely (-Wrestrict) on the latter.
        m_display =
            std::string(":").append(readDisplayNumber(readEnd.get(), std::chrono::seconds(30)));
    } catch (...) {
        if (m_server)
            stopServer();
        throw;
    }
}

XvfbSession::~XvfbSession() {
    stopServer();
    removeLeftovers();
}

void XvfbSession::stopServer() {
    // Ended by SIGTERM, the server removes what it made; one that does not
    // end in time is killed.
    if (!m_server->isRunning())
        return;
    ::kill(m_server->pid(), SIGTERM);
    if (!m_server->waitForExit(std::chrono::seconds(10)))
        m_server->kill();
}

void XvfbSession::removeLeftovers() const {
    if (m_display.empty())
        return;
    // A server that died or was killed leaves its socket, and its lock if it
    // made one (with -displayfd it makes none). Another server may have taken
    // the display since: its socket answers, and a lock names it.
    const std::string number = m_display.substr(1);
    const std::string socketPath = "/tmp/.X11-unix/X" + number;
    if (refusesConnections(socketPath))
        unlink(socketPath.c_str());
    const std::string lock = "/tmp/.X" + number + "-lock";
    std::ifstream lockFile(lock);
    pid_t owner = 0;
    if (lockFile >> owner && owner == m_server->pid())
        unlink(lock.c_str());
}

void XvfbSession::endServer() {
    stopServer();
}

std::vector<std::string> XvfbSession::environment() const {
    return {"DISPLAY=" + m_display, "QT_QPA_PLATFORM=xcb"};
}

ToolResult XvfbSession::run(std::vector<std::string> arguments) {
    return runTool(std::move(arguments), environment());
}

std::optional<std::string> XvfbSession::waitForWindow(const std::string& namePattern,
                                                      std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<std::string> found = visibleWindows(namePattern);
        if (!found.empty())
            return found.front();
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string XvfbSession::exactName(const std::string& text) {
    std::string pattern;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::vector<std::string> XvfbSession::visibleWindows(const std::string& namePattern) {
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
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

void XvfbSession::pressKey(const std::string& window, const std::string& key) {
    run({"xdotool", "windowfocus", "--sync", window});
    run({"xdotool", "key", key});
}

void XvfbSession::click(int x, int y, int count) {
    run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
         "--repeat", std::to_string(count), "--delay", "80", "1"});
}

void XvfbSession::drag(int fromX, int fromY, int toX, int toY) {
    run({"xdotool", "mousemove", "--sync", std::to_string(fromX), std::to_string(fromY),
         "mousedown", "1"});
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

#include "WestonSession.hpp"

#include <QLibraryInfo>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr const char* kSocket = "wayland-test";

} // namespace

std::optional<std::string> WestonSession::whyUnavailable() {
    if (access("/usr/bin/weston", X_OK) != 0)
        return "weston is not installed";
    const std::string plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() +
                               "/platforms/libqwayland-generic.so";
    if (access(plugin.c_str(), R_OK) != 0)
        return "Qt's Wayland platform is not installed";
    return std::nullopt;
}

WestonSession::WestonSession(int width, int height) {
    m_runtime.setMode("", 0700);
    m_server.reset(new ChildProcess(
        {"weston", "--backend=headless-backend.so", std::string("--socket=") + kSocket, "--debug",
         "--width=" + std::to_string(width), "--height=" + std::to_string(height)},
        {"XDG_RUNTIME_DIR=" + m_runtime.root()}));
    // Clients may connect once the socket is there: the compositor serves
    // them as soon as it runs its loop.
    const std::string socket = m_runtime.path(kSocket);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    struct stat status;
    while (stat(socket.c_str(), &status) != 0) {
        if (!m_server->isRunning())
            throw std::runtime_error("weston ended before it made its socket: " +
                                     m_server->standardError());
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("weston made no socket in time");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

WestonSession::~WestonSession() = default;

void WestonSession::endServer() {
    m_server.reset();
}

std::vector<std::string> WestonSession::environment() const {
    return {"XDG_RUNTIME_DIR=" + m_runtime.root(), std::string("WAYLAND_DISPLAY=") + kSocket};
}

std::vector<ShownWindow> WestonSession::shownWindows(const std::string& titlePattern) {
    // A view of the scene graph reads:
    //   View 0 (role xdg_toplevel, ..., top-level window 'TITLE' of APP, 0x...):
    //           position: (X, Y) -> (X2, Y2)
    const std::string graph = runTool({"weston-debug", "scene-graph"}, environment()).output;
    const std::regex view("top-level window '(.*)' of .*");
    const std::regex position(R"(\s*position: \((-?[0-9]+), (-?[0-9]+)\).*)");
    const std::regex wanted(titlePattern, std::regex::extended);
    std::vector<ShownWindow> found;
    std::istringstream lines(graph);
    std::optional<std::string> title;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, view)) {
            title = match[1];
        } else if (title && std::regex_match(line, match, position)) {
            if (std::regex_match(*title, wanted))
                found.push_back({*title, std::stoi(match[1]), std::stoi(match[2])});
            title.reset();
        }
    }
    return found;
}

std::optional<ShownWindow> WestonSession::waitForWindow(const std::string& titlePattern,
                                                        std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<ShownWindow> found = shownWindows(titlePattern);
        if (!found.empty())
            return found.front();
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace testsupport

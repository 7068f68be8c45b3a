#include "WestonSession.hpp"

#include "Fd.hpp"
#include "PollUntil.hpp"

#include <QLibraryInfo>

#include <regex>
#include <sstream>
#include <stdexcept>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr const char* kSocket = "wayland-test";

std::vector<std::string> westonCommand(int width, int height) {
    return {"weston",  "--backend=headless-backend.so",    std::string("--socket=") + kSocket,
            "--debug", "--width=" + std::to_string(width), "--height=" + std::to_string(height)};
}

// Reads away the events that have come, which say only that something did.
void readAway(const Fd& events) {
    char buffer[4096];
    while (read(events.get(), buffer, sizeof buffer) > 0) {
    }
}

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
    m_server = std::make_unique<DisplayServer>(
        westonCommand(width, height),
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + m_runtime.root()});
    // Clients may connect once the socket is there: the compositor serves
    // them as soon as it runs its loop. The folder is watched for the socket
    // from before the first look, so that it cannot come unseen.
    const Fd changes(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!changes || inotify_add_watch(changes.get(), m_runtime.root().c_str(), IN_CREATE) < 0)
        throw std::runtime_error("cannot watch weston's runtime folder");
    const std::string socket = m_runtime.path(kSocket);
    m_server->waitUntil(
        changes.get(),
        [&] {
            readAway(changes);
            struct stat status;
            return stat(socket.c_str(), &status) == 0;
        },
        std::chrono::seconds(30));
}

WestonSession::~WestonSession() = default;

void WestonSession::endServer() {
    m_server->end();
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
    return firstShownWithin(timeout, [&] { return shownWindows(titlePattern); });
}

} // namespace testsupport

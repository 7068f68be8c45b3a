/*
 * Wraps a ChildProcess that runs a display server, named after its argument 0 in error messages.
 * Waiting for readiness blocks on the session's descriptor and the process's end notice together.
 * Ending escalates from SIGTERM to SIGKILL.
 */
#include "DisplayServer.hpp"

#include <csignal>
#include <stdexcept>

namespace testsupport {

DisplayServer::DisplayServer(std::vector<std::string> arguments,
                             std::vector<std::string> environment, int descriptorForServer)
    : m_name(arguments.at(0)),
      m_process(std::move(arguments), std::move(environment), descriptorForServer) {}

DisplayServer::~DisplayServer() {
    end();
}

void DisplayServer::waitUntil(int signal, const std::function<bool()>& takesClients,
                              std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The check runs before any wait, so a server that is already ready returns at once.
    while (!takesClients()) {
        if (!m_process.isRunning())
            throw std::runtime_error(m_name +
                                     " ended before it took clients: " + m_process.standardError());
        // When the end notice wakes this, the loop goes back to isRunning(), which throws the
        // "ended" message rather than the timeout one.
        if (!waitReadable({signal, m_process.endNotice()}, deadline))
            throw std::runtime_error(m_name + " took no clients within " +
                                     std::to_string(timeout.count()) +
                                     " ms: " + m_process.standardError());
    }
}

void DisplayServer::end() {
    if (!m_process.isRunning())
        return;
    ::kill(m_process.pid(), SIGTERM);
    if (!m_process.waitForExit(std::chrono::seconds(10)))
        m_process.kill();
}

} // namespace testsupport

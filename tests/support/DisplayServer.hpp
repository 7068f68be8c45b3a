#pragma once

// A display server (Xvfb, weston) that a test session runs as its child, from
// its start to its end. The session keeps what is its own: how the server
// names its display, how it tells that it takes clients, what is left to
// remove after it, and how its windows are read.
//
// - The server is started with the session's arguments and environment
//   entries, and may be handed one descriptor as its descriptor 3.
// - waitUntil() waits for the session's sign that the server takes clients,
//   a check asked again each time a descriptor turns readable. It throws,
//   with what the server wrote on standard error, if the server ends first or
//   the time runs out.
// - end() ends the server as a display that goes away under its clients:
//   SIGTERM, so that it removes what it made (its socket, its lock), and
//   SIGKILL if it has not ended within 10 s. The destructor ends it too.

#include "ChildProcess.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class DisplayServer {
public:
    DisplayServer(std::vector<std::string> arguments, std::vector<std::string> environment = {},
                  int descriptorForServer = -1);
    DisplayServer(const DisplayServer&) = delete;
    DisplayServer& operator=(const DisplayServer&) = delete;
    ~DisplayServer();

    pid_t pid() const { return m_process.pid(); }

    void waitUntil(int signal, const std::function<bool()>& takesClients,
                   std::chrono::milliseconds timeout);
    void end();

private:
    std::string m_name;
    ChildProcess m_process;
};

} // namespace testsupport

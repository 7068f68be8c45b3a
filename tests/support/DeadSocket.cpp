/*
 * Probes a Unix socket path with a throwaway connection attempt, and only a refused connection
 * marks the socket as dead.
 */
#include "DeadSocket.hpp"

#include "Fd.hpp"

#include <cerrno>

#include <sys/socket.h>
#include <sys/un.h>

namespace testsupport {

bool isDeadSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const Fd probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // A missing path fails with ENOENT rather than ECONNREFUSED, and a listening server accepts,
    // so neither counts as dead.
    return probe &&
           connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
           errno == ECONNREFUSED;
}

} // namespace testsupport

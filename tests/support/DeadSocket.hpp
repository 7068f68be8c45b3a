#pragma once

// Whether a Unix socket file is there that no server listens on any longer, as
// a server that died or was killed leaves it. A path with nothing there, or
// one that a server answers on, is not.

#include <string>

namespace testsupport {

bool isDeadSocket(const std::string& path);

} // namespace testsupport

#pragma once

// A command run under strace with every folder-listing call (getdents64) of
// it and its children held back for a while as it returns, so that a walk
// takes a known time whatever the machine. Only the listing calls stop at the
// tracer (seccomp), so the program's other calls, its window's among them,
// run at full speed; the tracer writes nothing of its own trace.

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

std::vector<std::string> withSlowListings(std::chrono::microseconds delay,
                                          std::vector<std::string> command);

} // namespace testsupport

/*
 * Builds a command line that runs a given command under strace, following its children and
 * stopping at the tracer only for getdents64, which it holds back by `delay` microseconds on
 * return; "-o /dev/null" and "-qq" throw away strace's own output.
 */
#include "SlowListings.hpp"

namespace testsupport {

std::vector<std::string> withSlowListings(std::chrono::microseconds delay,
                                          std::vector<std::string> command) {
    std::vector<std::string> traced = {"strace",
                                       "-f",
                                       "--seccomp-bpf",
                                       "-qq",
                                       "-o",
                                       "/dev/null",
                                       "-e",
                                       "trace=getdents64",
                                       "-e",
                                       "inject=getdents64:delay_exit=" +
                                           std::to_string(delay.count())};
    // The traced command follows strace's options unchanged.
    traced.insert(traced.end(), command.begin(), command.end());
    return traced;
}

} // namespace testsupport

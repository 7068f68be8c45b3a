/*
 * Builds a classic BPF program for seccomp and installs it on the whole process. The program first
 * loads the call's architecture and allows any call of another one at once. It then loads the call
 * number and compares it with each refused number in turn, each match returning the chosen error.
 * A final instruction allows every call that matched none.
 */
#include "refuseSystemCalls.hpp"

#include <cerrno>
#include <cstddef>
#include <vector>

#include <linux/audit.h>   // AUDIT_ARCH_*
#include <linux/filter.h>  // sock_filter, BPF_*
#include <linux/seccomp.h> // seccomp_data, SECCOMP_*
#include <sys/prctl.h>     // PR_SET_NO_NEW_PRIVS
#include <sys/syscall.h>   // SYS_seccomp
#include <unistd.h>        // syscall

namespace {

#if defined(__x86_64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
// Zero stands for an architecture the filter does not know, so refuseSystemCalls fails with ENOSYS
// before building anything.
constexpr unsigned kArchitecture = 0;
#endif

sock_filter statement(unsigned short code, unsigned value) {
    return BPF_STMT(code, value);
}

sock_filter jumpIfEqual(unsigned value, unsigned char whenEqual, unsigned char otherwise) {
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, whenEqual, otherwise);
}

} // namespace

bool refuseSystemCalls(const std::vector<long>& calls, int error) {
    if (kArchitecture == 0) {
        errno = ENOSYS;
        return false;
    }
    std::vector<sock_filter> program;
    // A call of another architecture has other numbers: it is let through.
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    // Jump offsets count the instructions after this one: a match skips the allow below and goes
    // on to load the number, and any other architecture lands on the allow.
    program.push_back(jumpIfEqual(kArchitecture, 1, 0));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (long call : calls) {
        // A match falls through to the return of the error, and anything else skips it. For calls
        // {464, 465} the program is: load arch, compare, allow, load number, compare 464, error,
        // compare 465, error, allow, which makes 9 instructions.
        program.push_back(jumpIfEqual(static_cast<unsigned>(call), 0, 1));
        // Only the bits that SECCOMP_RET_DATA covers reach the caller as errno.
        program.push_back(
            statement(BPF_RET | BPF_K,
                      SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
    }
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // Without privileges a process may filter its own calls only once it can
    // gain none.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    // TSYNC puts the filter on every thread of the process at once, not only on the calling one.
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}

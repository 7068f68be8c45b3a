#pragma once

// Makes this process refuse chosen system calls, as a kernel that lacks them
// (ENOSYS) or a sandbox's seccomp profile (often EPERM) does, so that a walk
// can be run on the road it would take there.
//
// - The refusal holds for every thread of the process, those started later
//   included, until the process ends; it cannot be lifted.
// - Only calls of this build's own architecture are refused.

#include <vector>

// The attribute calls relative to an open folder (Linux 6.13), numbered alike
// on every architecture.
inline constexpr long kGetxattratCall = 464;
inline constexpr long kListxattratCall = 465;

// Every call of the numbers given fails from now on with `error`. False, with
// errno set, when the filter could not be put in place (or this architecture
// is not one it knows).
bool refuseSystemCalls(const std::vector<long>& calls, int error);
